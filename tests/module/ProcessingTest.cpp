/*
 * Drives the plug-in's process and set-up calls as a host would and checks the answers, the
 * samples and the parameter values left behind. Most tests start fresh instances and compare the
 * output exactly with the input, or with a second instance fed the same signal. Processing carries
 * state from block to block, so compared instances must get the same audio in the same order.
 * Parameters are addressed by number and sent as normalized values, then usually read back as
 * plain ones. Tests whose result could depend on the sample type run through ForEachSampleSize.
 */
#include "tests/common/GoldenStateChunk.h"
#include "tests/module/AliasedHugeBuffer.h"
#include "tests/module/PluginHost.h"

#include "tools/vst3host/MemoryStream.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <limits>

using namespace moduletest;
using namespace vst3;

#if defined(__SANITIZE_ADDRESS__)
// The out-of-memory test needs a failed allocation to throw, as it does
// without the sanitizer, rather than end the process.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  // The sanitizer's runtime calls this while it starts up, before main, hence the C linkage and
  // default visibility.
  return "allocator_may_return_null=1";
}
#endif

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Compares only the length both vectors share and returns 0 when either is empty.
template <class Sample>
double MaxDifference(const std::vector<Sample>& a, const std::vector<Sample>& b) {
  double worst = 0.0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    worst = std::max(worst, std::abs(static_cast<double>(a[i]) - static_cast<double>(b[i])));
  return worst;
}

// Processes frames of the test signal starting at signal position start.
template <class Sample>
void RunBlock(PluginHost& host, StereoBuffers<Sample>& buffers, int frames, int start,
              IParameterChanges* changes = nullptr) {
  // Overwrites the input on each call, so earlier contents of buffers.in do not matter. A failed
  // ASSERT leaves only this helper; the calling test records the failure and goes on.
  FillTestSignal(buffers, frames, start);
  ASSERT_EQ(host.Process(buffers, frames, changes), kResultOk);
}

// Drops the result of setControllerState, so a caller has to check the restored values itself.
void Restore(PluginHost& host, std::vector<std::uint8_t> bytes) {
  vst3host::MemoryStream stream(std::move(bytes));
  host.controller->setControllerState(&stream);
}

// Runs a check with 32-bit samples and again with 64-bit ones. The check
// takes a value of the sample type, for its type, and the sample size to set
// the host up with; a failure names the size.
template <class Check>
void ForEachSampleSize(const Check& check) {
  {
    // The braces end this trace before the second run, so a failure there names one size only.
    SCOPED_TRACE("32-bit samples");
    check(float{}, kSample32);
  }
  {
    SCOPED_TRACE("64-bit samples");
    check(double{}, kSample64);
  }
}

}  // namespace

TEST(Processing, OnlyTheLastPointOfAQueueIsApplied) {
  PluginHost host;
  ASSERT_TRUE(host.Ready() && host.Start(64));
  vst3host::ParameterChanges changes;
  changes.Add(4, 0, 0.1);
  changes.Add(4, 10, 0.5);
  StereoBuffers<float> buffers(64);
  RunBlock(host, buffers, 64, 0, &changes);
  EXPECT_DOUBLE_EQ(host.Plain(4), 25.75);
}

TEST(Processing, QueuePointsAreCheckedBeforeUse) {
  PluginHost host;
  ASSERT_TRUE(host.Ready() && host.Start(64));
  // The cases run in order on one instance. NaN is ignored, so its 25.75 is what the case before
  // it left behind, and moving that row changes its expected value. Points outside 0 to 1 are
  // limited: 1.5 acts as 1.0 and gives 100, -0.5 acts as 0.0 and gives 1.
  struct Case {
    double point;
    double plain;  // "Attack ch1" afterwards
  } cases[] = {{0.5, 25.75}, {kNaN, 25.75}, {1.5, 100.0}, {-0.5, 1.0}, {0.0, 1.0}};
  for (const Case& c : cases) {
    vst3host::ParameterChanges changes;
    changes.Add(4, 0, c.point);
    changes.Add(0x7FFFFFF0, 0, 0.9);  // an ID nobody knows is ignored
    ASSERT_EQ(host.Flush(&changes), kResultOk);
    EXPECT_DOUBLE_EQ(host.Plain(4), c.plain) << c.point;
  }
}

TEST(Processing, BypassQueueSetsTheFlagAboveOneHalf) {
  PluginHost host;
  ASSERT_TRUE(host.Ready() && host.Start(64));
  // Exactly 0.5 counts as off. The expected flag flips with every row, so a queue that was ignored
  // would show up as the previous row's state.
  struct Case {
    double value;
    bool bypassed;
  } cases[] = {{1.0, true}, {0.5, false}, {0.51, true}, {0.0, false}};
  for (const Case& c : cases) {
    vst3host::ParameterChanges changes;
    changes.Add(kBypassId, 0, c.value);
    ASSERT_EQ(host.Flush(&changes), kResultOk);
    EXPECT_EQ(host.controller->getParamNormalized(kBypassId), c.bypassed ? 1.0 : 0.0) << c.value;
  }
}

TEST(Processing, BypassCopiesTheInputAndTheGraphResumesWhereItStopped) {
  ForEachSampleSize([](auto sample, int32 size) {
    using Sample = decltype(sample);
    PluginHost bypassing;
    PluginHost plain;
    ASSERT_TRUE(bypassing.Ready() && plain.Ready() && bypassing.Start(128, size) && plain.Start(128, size));
    // Both instances start with the same block, which leaves their graphs in the same state before
    // one of them is bypassed.
    StereoBuffers<Sample> a(128), b(128);
    RunBlock(bypassing, a, 128, 0);
    RunBlock(plain, b, 128, 0);

    vst3host::ParameterChanges on;
    on.Add(kBypassId, 0, 1.0);
    // The bypassed block comes from another part of the signal, position 5000. Had it reached the
    // graph, the state would differ from the plain instance's and the later comparison would fail.
    RunBlock(bypassing, a, 128, 5000, &on);
    EXPECT_EQ(a.out, a.in);

    vst3host::ParameterChanges off;
    off.Add(kBypassId, 0, 0.0);
    // The flag is cleared in the same call that carries the audio, so this block must already be
    // processed in full. It continues at 128, where the plain instance also stands.
    RunBlock(bypassing, a, 128, 128, &off);
    RunBlock(plain, b, 128, 128);
    EXPECT_EQ(a.out, b.out);
    // Guards against both outputs matching merely because neither instance changed the signal.
    EXPECT_NE(a.out, a.in);
  });
}

TEST(Processing, PresetChangeRestoresDefaultsAndOneNamesNoPreset) {
  PluginHost host;
  ASSERT_TRUE(host.Ready() && host.Start(64));
  vst3host::ParameterChanges set;
  set.Add(4, 0, 0.9);
  set.Add(6, 0, 0.2);
  ASSERT_EQ(host.Flush(&set), kResultOk);
  // Makes sure the value has left its default of 10, as the check after the preset change would
  // otherwise prove nothing.
  ASSERT_NE(host.Plain(4), 10.0);

  vst3host::ParameterChanges preset;
  // The value 0.3 still selects a preset, and the parameter then reads back as 0.0 rather than as
  // the value sent.
  preset.Add(kPresetId, 0, 0.3);
  ASSERT_EQ(host.Flush(&preset), kResultOk);
  EXPECT_DOUBLE_EQ(host.Plain(4), 10.0);
  EXPECT_DOUBLE_EQ(host.Plain(6), 0.0);
  EXPECT_DOUBLE_EQ(host.controller->getParamNormalized(kPresetId), 0.0);

  ASSERT_EQ(host.Flush(&set), kResultOk);
  // Taken after moving the parameters off their defaults again, so a wrongly applied preset would
  // be noticed.
  const double changed = host.Plain(4);
  vst3host::ParameterChanges beyond;
  beyond.Add(kPresetId, 0, 1.0);
  ASSERT_EQ(host.Flush(&beyond), kResultOk);
  EXPECT_DOUBLE_EQ(host.Plain(4), changed);
}

// Start is not used here because it runs a set-up itself. The flag is checked once after the
// restore and once after Setup, which ties the clearing to Setup alone.
TEST(Processing, SetupClearsARestoredBypassFlag) {
  PluginHost host;
  ASSERT_TRUE(host.Ready());
  vst3host::MemoryStream saved;
  ASSERT_EQ(host.controller->getControllerState(&saved), kResultOk);
  std::vector<std::uint8_t> bytes = saved.Bytes();
  // The size is checked before the bypass byte is written by offset.
  ASSERT_EQ(bytes.size(), GoldenStateChunk::kBytes);
  bytes[GoldenStateChunk::kBypassOffset] = 1;
  Restore(host, bytes);
  EXPECT_EQ(host.controller->getParamNormalized(kBypassId), 1.0);
  ASSERT_EQ(host.Setup(512), kResultOk);
  EXPECT_EQ(host.controller->getParamNormalized(kBypassId), 0.0);
}

// One instance gets 1000 frames in a single call although it was set up for 64; the other gets 15
// blocks of 64 and a last one of 40. The samples must match exactly, so splitting may not disturb
// any state carried across the joins.
TEST(Processing, BlocksLongerThanTheSetUpMaximumAreProcessedInPieces) {
  ForEachSampleSize([](auto sample, int32 size) {
    using Sample = decltype(sample);
    PluginHost whole;
    PluginHost pieces;
    ASSERT_TRUE(whole.Ready() && pieces.Ready() && whole.Start(64, size) && pieces.Start(64, size));
    constexpr int kFrames = 1000;
    StereoBuffers<Sample> big(kFrames), small(64);
    RunBlock(whole, big, kFrames, 0);
    for (int start = 0; start < kFrames; start += 64) {
      const int n = std::min(64, kFrames - start);
      RunBlock(pieces, small, n, start);
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i) ASSERT_EQ(big.out[c][start + i], small.out[c][i]) << c << " " << start + i;
    }
  });
}

TEST(Processing, BlocksWithoutUsableAudioApplyParametersAndTouchNothing) {
  PluginHost host;
  ASSERT_TRUE(host.Ready() && host.Start(64));
  StereoBuffers<float> buffers(64);
  FillTestSignal(buffers, 64);
  float* nullChannels[2] = {buffers.inPtr[0], nullptr};
  // Each row breaks one thing about an otherwise valid stereo call of 64 frames. The call must
  // still succeed and apply its parameter queue, but write no output sample.
  struct Case {
    const char* what;
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    bool nullInputBuses;
    int32 inputChannels;
    bool nullChannelArray;
    bool oneNullChannel;
  } cases[] = {
      {"zero frames", 0, 1, 1, false, 2, false, false},        {"no buses", 64, 0, 0, false, 2, false, false},
      {"no input bus", 64, 0, 1, false, 2, false, false},      {"null bus array", 64, 1, 1, true, 2, false, false},
      {"null channel array", 64, 1, 1, false, 2, true, false}, {"one null channel", 64, 1, 1, false, 2, false, true},
      {"mono input", 64, 1, 1, false, 1, false, false},
  };
  // Grows by 0.1 before each use, so the rows send about 0.2, 0.3 and so on up to 0.8. Every row
  // has its own value, and a skipped queue would leave the previous one visible.
  double ratio = 0.1;
  for (const Case& c : cases) {
    // The test signal stays below 0.9 in size, so 7 cannot come from processing or from copying
    // the input. Finding all 64 sevens afterwards shows that the channel was not written.
    for (auto& channel : buffers.out) std::fill(channel.begin(), channel.end(), 7.0f);
    AudioBusBuffers in{};
    AudioBusBuffers out{};
    in.numChannels = c.inputChannels;
    out.numChannels = 2;
    in.channelBuffers32 = c.nullChannelArray ? nullptr : c.oneNullChannel ? nullChannels : buffers.inPtr;
    out.channelBuffers32 = buffers.outPtr;
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = c.numSamples;
    data.numInputs = c.numInputs;
    data.numOutputs = c.numOutputs;
    data.inputs = c.nullInputBuses ? nullptr : &in;
    // The pointer is set even in the row without buses, where the count of zero must be enough to
    // keep the plug-in away from it.
    data.outputs = &out;
    vst3host::ParameterChanges changes;
    ratio += 0.1;
    changes.Add(7, 0, ratio);
    data.inputParameterChanges = &changes;
    EXPECT_EQ(host.processor->process(&data), kResultOk) << c.what;
    EXPECT_DOUBLE_EQ(host.controller->getParamNormalized(7), ratio) << c.what;
    for (const auto& channel : buffers.out) EXPECT_EQ(std::count(channel.begin(), channel.end(), 7.0f), 64) << c.what;
  }
}

// An instance set up for 32-bit samples must turn down 64-bit audio before writing any output. The
// valid block at the end shows that refused calls leave the set-up usable.
TEST(Processing, WrongSampleSizeAndNegativeFrameCountsAreRefused) {
  PluginHost host;
  ASSERT_TRUE(host.Ready() && host.Start(64, kSample32));
  StereoBuffers<double> buffers(64);
  FillTestSignal(buffers, 64);
  for (auto& channel : buffers.out) std::fill(channel.begin(), channel.end(), 7.0);
  EXPECT_EQ(host.Process(buffers, 64), kInvalidArgument);
  for (const auto& channel : buffers.out) EXPECT_EQ(std::count(channel.begin(), channel.end(), 7.0), 64);
  StereoBuffers<float> floats(64);
  EXPECT_EQ(host.Process(floats, -1), kInvalidArgument);
  EXPECT_EQ(host.Process(floats, 64), kResultOk);
}

// Ready() only means that the instance was created and initialized. Audio also needs a set-up,
// while a flush without frames, even with no change list, is accepted in this state.
TEST(Processing, AudioBeforeAnySetupIsRefused) {
  PluginHost host;
  ASSERT_TRUE(host.Ready());
  StereoBuffers<float> buffers(64);
  FillTestSignal(buffers, 64);
  EXPECT_EQ(host.Process(buffers, 64), kNotInitialized);
  EXPECT_EQ(host.Flush(nullptr), kResultOk);
}

TEST(Processing, SetupRefusesImpossibleValuesAndKeepsThePreviousOne) {
  PluginHost host;
  ASSERT_TRUE(host.Ready() && host.Start(64, kSample32, 48000.0));
  const double inf = std::numeric_limits<double>::infinity();
  // A rate must be finite and lie between 1 and 2147483647; 0.5 falls just short of that range and
  // 2147483648 just beyond it. A block needs at least one frame, and the sample size must be one
  // of the two known values.
  struct Case {
    double rate;
    int32 block;
    int32 sampleSize;
  } refused[] = {
      {kNaN, 64, kSample32},
      {inf, 64, kSample32},
      {-inf, 64, kSample32},
      {0.0, 64, kSample32},
      {0.5, 64, kSample32},
      {-44100.0, 64, kSample32},
      {2147483648.0, 64, kSample32},
      {44100.0, 0, kSample32},
      {44100.0, -1, kSample32},
      {44100.0, 64, 2},
      {44100.0, 64, -1},
  };
  for (const Case& c : refused) {
    ProcessSetup setup{kRealtime, c.sampleSize, c.block, c.rate};
    EXPECT_EQ(host.processor->setupProcessing(&setup), kInvalidArgument) << c.rate << " " << c.block;
  }
  // Still the 32-bit set-up with 64 frames at 48 kHz.
  StereoBuffers<float> buffers(64);
  RunBlock(host, buffers, 64, 0);
  // Output that differs from the input shows that the graph is still running after all the
  // refusals.
  EXPECT_NE(buffers.out, buffers.in);
  StereoBuffers<double> doubles(64);
  // A refused set-up must not have switched the sample size either, so 64-bit audio is still
  // turned down.
  EXPECT_EQ(host.Process(doubles, 64), kInvalidArgument);

  // Both ends of the accepted rate range are included, each with the smallest block of one frame.
  for (double rate : {1.0, 2147483647.0, 44100.0}) {
    ProcessSetup setup{kRealtime, kSample32, 1, rate};
    EXPECT_EQ(host.processor->setupProcessing(&setup), kResultOk) << rate;
  }
}

// Blocks go through in pieces, so a set-up for the largest block a host can
// name needs memory for a piece only: it succeeds within little memory, and
// blocks of any length up to it process.
TEST(Processing, SetupForTheLargestBlockNeedsMemoryForAPieceOnly) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the thread sanitizer's allocator ends the process instead of failing";
#endif
  PluginHost host;
  ASSERT_TRUE(host.Ready() && host.Start(64));
  // Returns a bool instead of using test assertions, because in the child process the exit status
  // is what carries the answer back. Output equal to the input counts as failure, since the block
  // would then not have been processed.
  auto largestSetupWorks = [&] {
    ProcessSetup largest{kRealtime, kSample32, std::numeric_limits<int32>::max(), 96000.0};
    if (host.processor->setupProcessing(&largest) != kResultOk) return false;
    for (int frames : {64, 4096}) {
      StereoBuffers<float> buffers(frames);
      FillTestSignal(buffers, frames);
      if (host.Process(buffers, frames) != kResultOk || buffers.out == buffers.in) return false;
    }
    return true;
  };
#if defined(_WIN32)
  EXPECT_TRUE(largestSetupWorks());
#else
  // In a child process whose address space holds 512 MiB more than it uses,
  // far from the 64 GiB four buffers of that block would take.
  auto child = [&] {
    // The first number in statm is the size of the address space in pages. If it cannot be read,
    // pages stays 0 and the limit is simply 512 MiB.
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    // With pages of 4096 bytes and 100000 of them in use, the limit is 409600000 + 536870912 =
    // 946470912 bytes.
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (512u << 20);
    rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_AS, &rl);
    // Ends the child at once, without running exit handlers or static destructors under the tight
    // memory limit.
    std::_Exit(largestSetupWorks() ? 0 : 1);
  };
  // The argument is evaluated in a child process, so the lowered limit never applies to the
  // process running the other tests.
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
#endif
}

// Only the first instance gets the hard settings. The second runs right after it in every round
// and must still match the untouched reference exactly, which it would not if the instances shared
// state.
TEST(Processing, TwoInstancesAreIndependent) {
  PluginHost a;
  PluginHost b;
  PluginHost reference;
  ASSERT_TRUE(a.Ready() && b.Ready() && reference.Ready());
  ASSERT_TRUE(a.Start(256) && b.Start(256) && reference.Start(256));
  vst3host::ParameterChanges hard;
  hard.Add(6, 0, 0.0);  // threshold -40 dB
  hard.Add(7, 0, 0.5);  // ratio 25
  StereoBuffers<float> outA(256), outB(256), outRef(256);
  // Eight blocks make 2048 frames, all within the signal's first burst. The settings are sent once
  // and must last through the later blocks.
  for (int start = 0; start < 256 * 8; start += 256) {
    RunBlock(a, outA, 256, start, start == 0 ? &hard : nullptr);
    RunBlock(b, outB, 256, start);
    RunBlock(reference, outRef, 256, start);
    ASSERT_EQ(outB.out, outRef.out) << start;
  }
  // Shows that the hard settings really changed the sound; otherwise the match with the reference
  // would mean little.
  EXPECT_GT(MaxDifference(outA.out[0], outB.out[0]), 1e-3);
  EXPECT_DOUBLE_EQ(b.Plain(6), 0.0);
  EXPECT_DOUBLE_EQ(a.Plain(6), -40.0);
}

TEST(Processing, InPlaceBuffersGiveTheSameOutputAsSeparateOnes) {
  // Hosts often hand the same arrays as input and output.
  struct Case {
    const char* what;
    std::vector<std::pair<ParamID, double>> settings;
  } cases[] = {
      {"default", {}},
      {"middle/side", {{0, 1.0}, {6, 0.3}}},
      {"linked", {{1, 1.0}, {6, 0.3}}},
      {"channel 1 disabled", {{2, 0.0}, {12, 0.2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForEachSampleSize([&](auto sample, int32 size) {
      using Sample = decltype(sample);
      PluginHost separate;
      PluginHost inPlace;
      ASSERT_TRUE(separate.Ready() && inPlace.Ready() && separate.Start(256, size) && inPlace.Start(256, size));
      vst3host::ParameterChanges changes;
      for (const auto& [id, value] : c.settings) changes.Add(id, 0, value);
      // The flush is labelled 32-bit even when the instance is set up for 64-bit samples. It
      // carries no frames and is expected to succeed all the same.
      ASSERT_EQ(separate.Flush(&changes), kResultOk);
      ASSERT_EQ(inPlace.Flush(&changes), kResultOk);
      StereoBuffers<Sample> a(256), b(256);
      for (int start = 0; start < 256 * 4; start += 256) {
        RunBlock(separate, a, 256, start);
        // The input has to be refilled in every round because the previous call wrote its output
        // over it.
        FillTestSignal(b, 256, start);
        // With the output pointers aimed at the input arrays, the result lands in b.in and b.out
        // is never written. That is why the comparison below reads b.in.
        b.outPtr[0] = b.inPtr[0];
        b.outPtr[1] = b.inPtr[1];
        ASSERT_EQ(inPlace.Process(b, 256), kResultOk);
        ASSERT_EQ(a.out, b.in) << start;
      }
    });
  }
}

namespace {

// The bus buffers of one block with the silence flags the plug-in answers.
template <class Sample>
uint64 OutputSilenceFlags(PluginHost& host, std::vector<std::vector<Sample>>& in, std::vector<std::vector<Sample>>& out,
                          uint64 garbageFlags) {
  // The channel counts come from the vectors, so a caller can pass more outputs than inputs. Every
  // channel must be at least as long as in[0], which sets the frame count.
  std::vector<Sample*> inPtr, outPtr;
  for (auto& c : in) inPtr.push_back(c.data());
  for (auto& c : out) outPtr.push_back(c.data());
  AudioBusBuffers inBus{};
  AudioBusBuffers outBus{};
  inBus.numChannels = static_cast<int32>(in.size());
  outBus.numChannels = static_cast<int32>(out.size());
  // Both buses start with the caller's flags, so a returned value equal to the expected one cannot
  // simply be left over when the two differ.
  inBus.silenceFlags = garbageFlags;
  outBus.silenceFlags = garbageFlags;
  ProcessData data{};
  data.symbolicSampleSize = sizeof(Sample) == 4 ? kSample32 : kSample64;
  if constexpr (sizeof(Sample) == 4) {
    inBus.channelBuffers32 = inPtr.data();
    outBus.channelBuffers32 = outPtr.data();
  } else {
    inBus.channelBuffers64 = inPtr.data();
    outBus.channelBuffers64 = outPtr.data();
  }
  data.numSamples = static_cast<int32>(in[0].size());
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  EXPECT_EQ(host.processor->process(&data), kResultOk);
  return outBus.silenceFlags;
}

}  // namespace

TEST(Processing, SilenceFlagsAreSetOnlyWhenSilenceComesInAndGoesOut) {
  // What the host claims about its input counts for nothing: the samples do.
  struct Case {
    const char* what;
    bool bypassed;
    bool silentInput;
    int outputChannels;
    uint64 hostFlags;
    uint64 expected;
  } cases[] = {
      {"silence", false, true, 2, 0, 0b11},
      {"silence, flags the host left set", false, true, 2, ~uint64{0}, 0b11},
      {"audio", false, false, 2, 0, 0},
      {"audio the host calls silent", false, false, 2, ~uint64{0}, 0},
      {"silence bypassed", true, true, 2, 0, 0b11},
      {"audio bypassed, called silent", true, false, 2, ~uint64{0}, 0},
      {"silence, a third output channel", false, true, 3, 0, 0b111},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForEachSampleSize([&](auto sample, int32 size) {
      using Sample = decltype(sample);
      PluginHost host;
      ASSERT_TRUE(host.Ready() && host.Start(64, size));
      vst3host::ParameterChanges bypass;
      // Sent with the loud block only; the bypass state must persist into the block whose flags
      // are checked.
      bypass.Add(kBypassId, 0, c.bypassed ? 1.0 : 0.0);
      StereoBuffers<Sample> loud(64);
      FillTestSignal(loud, 64, 100);
      // A loud block first: silence after music must be recognised too.
      ASSERT_EQ(host.Process(loud, 64, &bypass), kResultOk);
      std::vector<std::vector<Sample>> in = loud.in;
      if (c.silentInput) in.assign(2, std::vector<Sample>(64, Sample(0)));
      // Filled with ones so that an output left untouched does not look silent by accident.
      std::vector<std::vector<Sample>> out(static_cast<std::size_t>(c.outputChannels),
                                           std::vector<Sample>(64, Sample(1)));
      EXPECT_EQ(OutputSilenceFlags(host, in, out, c.hostFlags), c.expected);
    });
  }
}

TEST(Processing, FrameCountsNearTheLargestIntAreSteppedThroughSafely) {
  // Bypassed and in place, so the pieces cost no copying; every step of the
  // loop still runs, up to the last piece just below 2^31.
  if (!AliasedHugeBuffer::kPossible) {
    GTEST_SKIP() << "a 32-bit host has no address space for a block of 2^31 samples";
  }
  AliasedHugeBuffer buffer;
  ASSERT_NE(buffer.Data(), nullptr);
  // The piece size is in bytes, hence the division to get a number of samples.
  std::fill_n(buffer.Data(), AliasedHugeBuffer::kPiece / sizeof(float), 0.25f);
  // If the plug-in steps by the block size, 2147483647 frames leave a last piece of 4095 for 4096
  // and of 647 for 1000. In the second case that piece starts at 2147483000, and adding another
  // 1000 would no longer fit in 32 signed bits.
  for (int block : {4096, 1000}) {
    PluginHost host;
    ASSERT_TRUE(host.Ready());
    ASSERT_TRUE(host.Start(block, kSample32));
    vst3host::ParameterChanges bypass;
    bypass.Add(kBypassId, 0, 1.0);
    ASSERT_EQ(host.Flush(&bypass), kResultOk);
    float* channels[2] = {buffer.Data(), buffer.Data()};
    AudioBusBuffers in{};
    in.numChannels = 2;
    in.channelBuffers32 = channels;
    // Copying the bus copies its channel pointer too, which makes the call in place. Both channels
    // also share one array.
    AudioBusBuffers out = in;
    for (int32 frames : {std::numeric_limits<int32>::max(), std::numeric_limits<int32>::max() - 1}) {
      ProcessData data{};
      data.symbolicSampleSize = kSample32;
      data.numSamples = frames;
      data.numInputs = 1;
      data.numOutputs = 1;
      data.inputs = &in;
      data.outputs = &out;
      EXPECT_EQ(host.processor->process(&data), kResultOk) << block << " " << frames;
    }
    EXPECT_EQ(buffer.Data()[0], 0.25f);
  }
}

// Ratio 1 through the module, from the first frame of each activation; the
// blocks in between compress hard so that the smoothers stand far from unity
// when the rate changes.
TEST(Processing, AtRatioOneTheOutputIsTheInputFromTheFirstFrameOfEveryActivation) {
  ForEachSampleSize([](auto sample, int32 size) {
    using Sample = decltype(sample);
    PluginHost host;
    ASSERT_TRUE(host.Ready() && host.Start(256, size));
    StereoBuffers<Sample> buffers(256);
    vst3host::ParameterChanges one, hundred;
    // Fills both change lists for the two channels alike. Normalized 0 on parameters 7 and 13
    // gives ratio 1, and normalized 1 gives the hardest ratio; the thresholds stay at -40 dB so
    // that the ratio alone decides whether anything is compressed.
    for (auto [changes, normalized] : {std::pair{&one, 0.0}, std::pair{&hundred, 1.0}}) {
      changes->Add(7, 0, normalized);
      changes->Add(13, 0, normalized);
      changes->Add(6, 0, 0.0);  // threshold -40 dB
      changes->Add(12, 0, 0.0);
    }
    for (double rate : {44100.0, 48000.0, 96000.0, 22050.0}) {
      SCOPED_TRACE(rate);
      // The first rate is the one Start has already set, so that round checks the initial
      // activation directly.
      if (rate != 44100.0) {
        RunBlock(host, buffers, 256, 0, &hundred);
        // Confirms that the signal is strongly compressed before the restart, so state surviving
        // the activation would be heard in the next block.
        ASSERT_GT(MaxDifference(buffers.out[0], buffers.in[0]), 0.1);
        // Stops in the reverse order of Start: processing off, then inactive, and only then the
        // new set-up.
        ASSERT_EQ(host.processor->setProcessing(0), kResultOk);
        ASSERT_EQ(host.component->setActive(0), kResultOk);
        ASSERT_EQ(host.Setup(256, rate, size), kResultOk);
        ASSERT_EQ(host.component->setActive(1), kResultOk);
        ASSERT_EQ(host.processor->setProcessing(1), kResultOk);
      }
      for (int start = 0; start < 256 * 4; start += 256) {
        // Ratio 1 arrives with the very block being compared, so the output must equal the input
        // from frame 0 with no ramp from the old gain.
        RunBlock(host, buffers, 256, start, start == 0 ? &one : nullptr);
        ASSERT_EQ(buffers.out, buffers.in) << start;
      }
    }
  });
}

TEST(Processing, OutputIsFiniteWhateverTheInput) {
  // A finite but huge input through the make-up gain overflows the sample
  // type; in middle/side, huge opposite channels give inf - inf. Neither an
  // infinity nor a NaN may reach the host, nor may a NaN in the input.
  constexpr double kHuge64 = std::numeric_limits<double>::max() / 4;
  // A gain of +40 dB is a factor of 100, so a quarter of the largest value becomes 25 times what
  // the type can hold.
  constexpr double kHuge32 = std::numeric_limits<float>::max() / 4;
  struct Case {
    const char* what;
    std::vector<std::pair<ParamID, double>> settings;
    double left;
    double right;
  } cases[] = {
      {"huge through +40 dB at ratio 1", {{7, 0.0}, {9, 1.0}, {13, 0.0}, {15, 1.0}}, 1.0, 1.0},
      {"huge opposite channels in middle/side", {{0, 1.0}, {9, 1.0}, {15, 1.0}}, 1.0, -1.0},
      {"NaN input", {}, kNaN, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForEachSampleSize([&](auto sample, int32 size) {
      using Sample = decltype(sample);
      // The limit has to follow the sample type, because a value that overflows a float is
      // ordinary for a double.
      const double huge = sizeof(Sample) == 4 ? kHuge32 : kHuge64;
      PluginHost host;
      ASSERT_TRUE(host.Ready() && host.Start(64, size));
      vst3host::ParameterChanges changes;
      for (const auto& [id, value] : c.settings) changes.Add(id, 0, value);
      ASSERT_EQ(host.Flush(&changes, size), kResultOk);
      StereoBuffers<Sample> buffers(64);
      for (int i = 0; i < 64; ++i) {
        // NaN is recognised with isnan because it compares unequal even to itself. In that row the
        // right channel keeps its plain 0.5, so a NaN is tested beside normal audio rather than
        // beside a huge value.
        buffers.in[0][i] = static_cast<Sample>(std::isnan(c.left) ? c.left : c.left * huge);
        buffers.in[1][i] = static_cast<Sample>(c.right * (std::isnan(c.left) ? 1.0 : huge));
      }
      // The same input is processed three times, since a NaN or infinity kept in the plug-in's
      // state could surface only in a later block.
      for (int block = 0; block < 3; ++block) {
        ASSERT_EQ(host.Process(buffers, 64), kResultOk);
        for (int ch = 0; ch < 2; ++ch)
          for (int i = 0; i < 64; ++i) ASSERT_TRUE(std::isfinite(static_cast<double>(buffers.out[ch][i]))) << i;
      }
    });
  }
}
