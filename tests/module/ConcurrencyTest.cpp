/*
 * Runs process on an audio thread while another thread calls into the same plug-in, to bring out
 * data races, deadlocks and broken values. The first test keeps its two loops to itself; the
 * second describes each pairing as a Contention and hands it to RunAgainstProcess. In both, the
 * audio side runs a set number of blocks and then raises an atomic flag, which ends the other loop
 * once it has made its least number of calls.
 */
#include "tests/common/GoldenStateChunk.h"
#include "tests/module/PluginHost.h"

#include "tools/vst3host/MemoryStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

using namespace moduletest;
using namespace vst3;

// The audio thread automates "Ratio ch1" while the UI thread reads and
// converts values: every read sees one of the values written, whole.
TEST(Threads, ControllerReadsValuesWholeWhileProcessWritesThem) {
  PluginHost host;
  ASSERT_TRUE(host.Ready() && host.Start(64));
  constexpr double kLow = 0.25;
  constexpr double kHigh = 0.75;
  // The UI thread may read before the first block is processed, so the starting value counts as
  // expected too.
  const double initial = host.controller->getParamNormalized(7);
  std::atomic<bool> done{false};

  std::thread audio([&] {
    StereoBuffers<float> buffers(64);
    vst3host::ParameterChanges changes;
    for (int block = 0; block < 400; ++block) {
      FillTestSignal(buffers, 64, block * 64);
      changes.Clear();
      changes.Add(7, 0, block % 2 ? kHigh : kLow);
      changes.Add(kBypassId, 0, block % 50 == 0 ? 1.0 : 0.0);
      host.Process(buffers, 64, &changes);
    }
    done = true;
  });

  int reads = 0;
  int unexpected = 0;
  // At least 100 reads, even if the audio thread is done before this loop gets going.
  while (!done || reads < 100) {
    const double n = host.controller->getParamNormalized(7);
    if (n != kLow && n != kHigh && n != initial) ++unexpected;
    String128 text;
    host.controller->getParamStringByValue(7, n, text);
    host.controller->normalizedParamToPlain(7, n);
    host.controller->getParamNormalized(kBypassId);
    // Writes parameter 8, since a store to 7 would add values that the check above does not
    // expect.
    host.controller->setParamNormalized(8, (reads % 10) / 10.0);
    ++reads;
  }
  audio.join();
  EXPECT_EQ(unexpected, 0);
  EXPECT_GT(reads, 0);
}

namespace {

constexpr int kBlock = 64;

// One way of contending for the plug-in mutex: what the audio thread adds to
// each block's queues, and the UI thread's call, repeated while blocks run.
struct Contention {
  const char* what;
  std::function<void(int block, vst3host::ParameterChanges& changes)> audio;
  std::function<void(PluginHost& host, int call)> ui;
};

// Runs blocks on an audio thread against the UI thread's calls. A deadlock
// ends the binary with a message rather than hanging the test run.
void RunAgainstProcess(PluginHost& host, const Contention& c, int blocks = 300) {
  std::atomic<bool> done{false};
  std::atomic<int> failed{0};
  std::atomic<int> nonFinite{0};
  auto audio = std::async(std::launch::async, [&] {
    StereoBuffers<float> buffers(kBlock);
    vst3host::ParameterChanges changes;
    for (int block = 0; block < blocks; ++block) {
      FillTestSignal(buffers, kBlock, block * kBlock);
      changes.Clear();
      if (c.audio) c.audio(block, changes);
      if (host.Process(buffers, kBlock, &changes) != kResultOk) ++failed;
      for (const auto& channel : buffers.out)
        for (float v : channel)
          if (!std::isfinite(v)) ++nonFinite;
    }
    done = true;
  });
  auto ui = std::async(std::launch::async, [&] {
    for (int call = 0; !done || call < 50; ++call) c.ui(host, call);
  });
  for (std::future<void>* thread : {&audio, &ui}) {
    // A future from std::async waits for its thread when destroyed, so returning from here with a
    // thread stuck would hang for good; abort is the way out.
    if (thread->wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
      std::fprintf(stderr, "%s: the threads did not finish; a deadlock\n", c.what);
      std::abort();
    }
  }
  EXPECT_EQ(failed, 0) << c.what;
  EXPECT_EQ(nonFinite, 0) << c.what;
  // With both threads finished, parameters 0 to 16 must still lie in the normalised range, however
  // the stores interleaved.
  for (ParamID id = 0; id < 17; ++id) {
    const double n = host.controller->getParamNormalized(id);
    EXPECT_TRUE(n >= 0.0 && n <= 1.0) << c.what << " " << id << " " << n;
  }
}

std::vector<std::uint8_t> SavedState(PluginHost& host) {
  vst3host::MemoryStream stream;
  host.controller->getControllerState(&stream);
  return stream.Bytes();
}

}  // namespace

// Every call that takes the plug-in mutex, from the UI thread while the audio
// thread processes: state restores, preset changes, set-up with activation,
// and storms of stored values. No data race (ThreadSanitizer), no deadlock.
TEST(Threads, CallsThatTakeThePluginMutexRunAgainstProcess) {
  PluginHost other;
  ASSERT_TRUE(other.Ready() && other.Start(kBlock));
  vst3host::ParameterChanges heavy;
  for (auto [id, n] : {std::pair{0u, 1.0}, {1u, 1.0}, {6u, 0.2}, {7u, 0.6}, {16u, 0.4}}) heavy.Add(id, 0, n);
  ASSERT_EQ(other.Flush(&heavy), kResultOk);
  PluginHost fresh;
  ASSERT_TRUE(fresh.Ready());
  // Made before the contention starts: one state after five parameters were set, one from a host
  // left as it was created. Even and odd calls restore them in turn.
  const std::vector<std::uint8_t> states[2] = {SavedState(other), SavedState(fresh)};

  const Contention cases[] = {
      {"controller setState",
       [](int block, vst3host::ParameterChanges& changes) { changes.Add(4, 0, (block % 10) / 10.0); },
       [&states](PluginHost& host, int call) {
         vst3host::MemoryStream stream(states[call % 2]);
         EXPECT_EQ(host.controller->setControllerState(&stream), kResultOk);
         EXPECT_EQ(SavedState(host).size(), GoldenStateChunk::kBytes);
       }},
      {"preset change",
       [](int block, vst3host::ParameterChanges& changes) {
         if (block % 4 == 0)
           changes.Add(kPresetId, 0, 0.3);
         else
           changes.Add(7, 0, (block % 7) / 7.0);
       },
       [](PluginHost& host, int call) {
         // The preset cannot be set from the controller, even while the audio queue changes it in
         // every fourth block.
         EXPECT_EQ(host.controller->setParamNormalized(kPresetId, 0.3), kResultFalse);
         host.controller->setParamNormalized(static_cast<ParamID>(call % 17), 0.5);
         EXPECT_EQ(SavedState(host).size(), GoldenStateChunk::kBytes);
       }},
      {"setupProcessing with setActive", nullptr,
       [](PluginHost& host, int call) {
         const double rates[] = {44100.0, 48000.0, 96000.0, 22050.0};
         // The order VST3 asks for: processing stops and the component goes inactive before
         // set-up, then both come back in reverse. The audio thread does not pause for this, and
         // its blocks must still return kResultOk. The block size passed to Setup goes through 64,
         // 128, 192 and 256, so it is never below the 64 frames in use.
         EXPECT_EQ(host.processor->setProcessing(0), kResultOk);
         EXPECT_EQ(host.component->setActive(0), kResultOk);
         EXPECT_EQ(host.Setup(kBlock * (1 + call % 4), rates[call % 4]), kResultOk);
         EXPECT_EQ(host.component->setActive(1), kResultOk);
         EXPECT_EQ(host.processor->setProcessing(1), kResultOk);
       }},
      {"setParamNormalized storm",
       [](int block, vst3host::ParameterChanges& changes) { changes.Add(6, 0, (block % 5) / 5.0); },
       [](PluginHost& host, int call) {
         // Values run from 0.0 to 1.0 in tenths, both ends included, and shift with each call:
         // call 3 gives parameter 9 the value 12 % 11 = 1, so 0.1.
         for (ParamID id = 0; id < 17; ++id) host.controller->setParamNormalized(id, ((call + id) % 11) / 10.0);
         EXPECT_EQ(host.controller->setParamNormalized(kBypassId, 1.0), kResultFalse);
         EXPECT_EQ(host.controller->setParamNormalized(4242, 0.5), kResultFalse);
       }},
  };
  for (const Contention& c : cases) {
    PluginHost host;
    ASSERT_TRUE(host.Ready() && host.Start(kBlock));
    RunAgainstProcess(host, c);
  }
}
