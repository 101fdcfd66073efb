/*
 * Runs the plug-in through its LV2 interface and checks the samples and meter values that come
 * out. The first test renders a table of cases through LV2 and through the VST3 module and wants
 * equal samples; the others build fresh instances, set control ports, push audio through and
 * compare with a second instance, the input or a computed level. Stereo audio is held
 * channel-major: the whole first channel, then the whole second. Ports are set before a run, and
 * an instance carries its sound state from one run to the next, which the bypass tests build on.
 */
#include "tests/lv2/Lv2Render.h"

#include "plugin/CompressorParam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace lv2test;

namespace {

using enum CompressorParam::Index;

// Normalised values from 0 to 1; PlainOf turns them into the plain values of each parameter.
const Settings kSquash = {{kAttack1, 0.25},    {kRelease1, 0.5}, {kThreshold1, 0.5}, {kRatio1, 0.5},
                          {kSoftness1, 0.75},  {kMakeup1, 0.25}, {kAttack2, 0.5},    {kRelease2, 0.25},
                          {kThreshold2, 0.75}, {kRatio2, 0.25},  {kMakeup2, 0.5},    {kDryWet, 0.75}};

// A case without a change on the way has -1 and an empty list at its end.
const RenderCase kCases[] = {
    {"defaults", 44100.0, 512, 512, {}, -1, {}},
    {"squash at 48 kHz in blocks of 64", 48000.0, 64, 64, kSquash, -1, {}},
    {"linked middle/side at 96 kHz, odd blocks",
     96000.0,
     1000,
     1024,
     {{kMiddleSide, 1.0}, {kLinkChannels, 1.0}, {kThreshold1, 0.5}, {kRatio1, 0.25}, {kMakeup1, 0.5}},
     -1,
     {}},
    {"channel 1 disabled in middle/side, blocks of 7",
     44100.0,
     7,
     7,
     {{kMiddleSide, 1.0}, {kEnableChannel1, 0.0}, {kThreshold2, 0.25}},
     -1,
     {}},
    {"changes between blocks",
     44100.0,
     256,
     256,
     kSquash,
     20,
     {{kLinkChannels, 1.0}, {kMiddleSide, 1.0}, {kThreshold1, 0.25}, {kDryWet, 0.5}, {kEnableChannel2, 0.0}}},
    {"no bound from the host: runs longer than the default block",
     44100.0,
     10000,
     0,
     kSquash,
     2,
     {{kThreshold1, 0.75}}},
};

// A multiple of 7 but not of the other block sizes, so those cases leave a short rest: 22050
// frames are 43 blocks of 512 and 34 frames more.
constexpr int kFrames = 22050;

}  // namespace

TEST(Render, EqualsTheVst3ModulesFloatOutputBitForBit) {
  const std::vector<float> input = DrumInput(kFrames);
  for (const RenderCase& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const Settings* s : {&c.start, &c.change}) {
      for (const auto& [index, n] : *s) {
        // The port carries a float. A plain value that needs a double would reach the two plug-ins
        // as different settings, and a mismatch would then say nothing about the processing.
        ASSERT_EQ(static_cast<double>(static_cast<float>(PlainOf(index, n))), PlainOf(index, n))
            << "a setting a float port cannot carry exactly";
      }
    }
    const std::vector<float> lv2 = RenderLv2(c, input);
    const std::vector<float> vst3 = RenderVst3(c, input);
    ASSERT_EQ(lv2.size(), input.size());
    ASSERT_EQ(vst3.size(), input.size());
    EXPECT_EQ(DifferingSamples(lv2, vst3), 0u);
    // The case compresses at all: not the input back.
    if (!c.start.empty()) {
      EXPECT_GT(DifferingSamples(lv2, input), input.size() / 2);
    }
  }
}

namespace {

// Runs a channel-major stereo input through an instance and returns the output.
std::vector<float> RunThrough(Instance& lv2, const std::vector<float>& input, int block = 256) {
  const int frames = static_cast<int>(input.size() / 2);
  std::vector<float> out(input.size());
  // The instance's buffers are reused for each block, so the output is copied away before the next
  // one is filled. The last block may be shorter: 4410 frames at 256 are 17 full blocks and one of
  // 58.
  for (int offset = 0; offset < frames; offset += block) {
    const int n = std::min(block, frames - offset);
    for (int ch = 0; ch < 2; ++ch) std::copy_n(input.data() + ch * frames + offset, n, lv2.In(ch));
    lv2.Run(n);
    for (int ch = 0; ch < 2; ++ch) std::copy_n(lv2.Out(ch), n, out.data() + ch * frames + offset);
  }
  return out;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

// NaN gives the default, infinities and values beyond the range its ends, a
// switch at 0.7 is on: the same sound as the sane values, after the same
// first half at the middle of the range.
TEST(Render, HostileControlValuesSoundAsTheirClampedValues) {
  const std::vector<float> input = DrumInput(8192);
  struct Hostile {
    int index;
    float hostile;
    float sane;
  };
  // The sane values are plain ones, the range's end or the default: a threshold of 1e30 must act
  // as 0, one of minus infinity as -40.
  const Hostile cases[] = {
      {kThreshold1, kNaN, 0.0f}, {kThreshold1, -kInf, -40.0f},   {kThreshold1, 1e30f, 0.0f},
      {kRatio1, kInf, 100.0f},   {kRatio1, -5.0f, 1.0f},         {kAttack1, 0.0f, 1.0f},
      {kRelease2, kNaN, 10.0f},  {kMakeup1, 1e9f, 40.0f},        {kSoftness2, -kInf, -4.0f},
      {kDryWet, 2.0f, 1.0f},     {kDryWet, -1.0f, 0.0f},         {kLinkChannels, 0.7f, 1.0f},
      {kMiddleSide, kNaN, 0.0f}, {kEnableChannel1, -kInf, 0.0f}, {kEnableChannel2, 0.3f, 0.0f},
  };
  for (const Hostile& h : cases) {
    SCOPED_TRACE(testing::Message() << "parameter " << h.index << " at " << h.hostile);
    Instance hostile;
    Instance sane;
    ASSERT_TRUE(hostile.Ready() && sane.Ready());
    std::vector<float> outputs[2];
    for (Instance* lv2 : {&hostile, &sane}) {
      // Lowers the second threshold in both instances, so that the release and softness cases of
      // compressor 2 have compression to act on.
      lv2->Param(kThreshold2) = -20.0f;
      // Both start from a valid middle value. A plug-in that ignored the bad value and kept the
      // old one would therefore differ from the sane instance in the second half.
      lv2->Param(h.index) = static_cast<float>(PlainOf(h.index, 0.5));
      // The comparison serves as the index: false, 0, for the hostile instance and true, 1, for
      // the sane one.
      outputs[lv2 == &sane] = RunThrough(*lv2, input);
      lv2->Param(h.index) = lv2 == &sane ? h.sane : h.hostile;
      const std::vector<float> more = RunThrough(*lv2, input);
      outputs[lv2 == &sane].insert(outputs[lv2 == &sane].end(), more.begin(), more.end());
    }
    EXPECT_EQ(DifferingSamples(outputs[0], outputs[1]), 0u);
    // Equal outputs could still be equally broken, so the samples must be finite as well; one of
    // the two is enough to look at.
    EXPECT_TRUE(std::all_of(outputs[0].begin(), outputs[0].end(), [](float s) { return std::isfinite(s); }));
  }
}

// A steady input squashed and made up far from its own level: a hard bypass
// switch would jump by the whole difference in one sample.
TEST(Render, TheBypassSwitchCrossesOverInTenMillisecondsAndThenPassesTheInput) {
  const int frames = 4410;
  const std::vector<float> dc(2 * static_cast<std::size_t>(frames), 0.5f);
  Instance lv2;
  ASSERT_TRUE(lv2.Ready());
  lv2.Param(kThreshold1) = lv2.Param(kThreshold2) = -40.0f;
  lv2.Param(kRatio1) = lv2.Param(kRatio2) = 100.0f;
  lv2.Param(kMakeup1) = lv2.Param(kMakeup2) = 20.0f;
  // The last sample of the second channel, after 4410 frames of settling. It stands for both
  // channels, as they get the same input and settings.
  const float processed = RunThrough(lv2, dc).back();
  const double jump = std::abs(processed - 0.5);
  // Without a clear distance between the two levels the step limit below would prove little.
  ASSERT_GT(jump, 0.3);
  for (float enabled : {0.0f, 1.0f}) {
    SCOPED_TRACE(enabled);
    lv2.Port("enabled") = enabled;
    const std::vector<float> out = RunThrough(lv2, dc);
    // Starts from the level the run before ended at, so that a jump at the very first sample
    // counts too.
    float previous = enabled == 0.0f ? processed : 0.5f;
    double largestStep = 0.0;
    for (int i = 0; i < frames; ++i) {
      largestStep = std::max(largestStep, static_cast<double>(std::abs(out[static_cast<std::size_t>(i)] - previous)));
      previous = out[static_cast<std::size_t>(i)];
    }
    // An even crossing over 441 frames moves by jump / 441 a sample, just under this limit; a hard
    // switch would move by the whole jump at once.
    EXPECT_LT(largestStep, jump / 400);
    // 441 frames at 44.1 kHz; then the input bit for bit, or the processed
    // signal (whose smoothers still creep towards their end).
    const float settled = enabled == 0.0f ? 0.5f : processed;
    const float tolerance = enabled == 0.0f ? 0.0f : static_cast<float>(jump * 1e-3);
    // Two frames before the end the crossing must still be under way, which rules out one that is
    // too short.
    EXPECT_GT(std::abs(out[439] - settled), tolerance);
    for (int c = 0; c < 2; ++c) {
      const auto first = out.begin() + c * frames;
      EXPECT_TRUE(
          std::all_of(first + 441, first + frames, [&](float s) { return std::abs(s - settled) <= tolerance; }));
    }
  }
}

// The graph does not advance while bypassed: switched on, it starts where
// it stopped (here: new), and after the crossing sounds as if never stopped.
TEST(Render, TheGraphResumesWhereTheBypassStoppedIt) {
  const std::vector<float> input = DrumInput(4096);
  Instance bypassed;
  Instance straight;
  ASSERT_TRUE(bypassed.Ready() && straight.Ready());
  for (Instance* lv2 : {&bypassed, &straight}) lv2->Port("enabled") = 0.0f;
  for (Instance* lv2 : {&bypassed, &straight}) lv2->Param(kThreshold1) = -30.0f;
  // Advances one instance by 4096 bypassed frames while the other has not run at all. If the graph
  // moved on during these, its envelopes would differ in the comparison below.
  EXPECT_EQ(DifferingSamples(RunThrough(bypassed, input), input), 0u);
  bypassed.Port("enabled") = kNaN;  // the port's default: enabled
  straight.Port("enabled") = 1.0f;
  const std::vector<float> resumed = RunThrough(bypassed, input);
  const std::vector<float> expected = RunThrough(straight, input);
  // The resumed instance fades in from the dry input, while the other is enabled from its first
  // run and has nothing to cross. The two must differ here, or no crossing took place.
  EXPECT_NE(DifferingSamples(resumed, expected), 0u);
  for (std::size_t c = 0; c < 2; ++c) {
    // Cuts one channel's part after the crossing: for the second channel samples 4537 to 8191 of
    // the channel-major output.
    const auto from = [&](const std::vector<float>& v) {
      return std::vector<float>(v.begin() + static_cast<std::ptrdiff_t>(c * 4096 + 441),
                                v.begin() + static_cast<std::ptrdiff_t>((c + 1) * 4096));
    };
    EXPECT_EQ(DifferingSamples(from(resumed), from(expected)), 0u);
  }
}

// Deactivating and activating must clear what the first run left in the envelopes and smoothers.
// The threshold port is not touched in between, so the same input has to give the same samples
// again.
TEST(Render, ASecondActivationStartsAsANewInstance) {
  const std::vector<float> input = DrumInput(4096);
  Instance reused;
  ASSERT_TRUE(reused.Ready());
  reused.Param(kThreshold1) = -30.0f;
  const std::vector<float> first = RunThrough(reused, input);
  lilv_instance_deactivate(reused.Get());
  lilv_instance_activate(reused.Get());
  EXPECT_EQ(DifferingSamples(RunThrough(reused, input), first), 0u);
}

// Hosts may hand one buffer as input and output.
TEST(Render, InPlaceBuffersGiveTheSameOutput) {
  const std::vector<float> input = DrumInput(2048);
  Instance separate;
  Instance inPlace;
  ASSERT_TRUE(separate.Ready() && inPlace.Ready());
  for (Instance* lv2 : {&separate, &inPlace}) lv2->Param(kThreshold1) = lv2->Param(kThreshold2) = -30.0f;
  // One block of 2048, as in the in-place run, so that the shared buffers are the one difference
  // between the two.
  const std::vector<float> expected = RunThrough(separate, input, 2048);
  std::vector<float> shared(input);
  // Input and output of a channel get the same address, so the run overwrites its own input; the
  // second channel begins 2048 floats in.
  inPlace.ConnectAudio("in_l", shared.data());
  inPlace.ConnectAudio("out_l", shared.data());
  inPlace.ConnectAudio("in_r", shared.data() + 2048);
  inPlace.ConnectAudio("out_r", shared.data() + 2048);
  inPlace.Run(2048);
  EXPECT_EQ(DifferingSamples(shared, expected), 0u);
}

// Each compressor's gain reduction on its output port, in dB: on a steady
// input it is what the output says the gain is; at rest (bypassed, or the
// channel disabled) it is 0.
TEST(Render, TheMeterOutputsCarryEachCompressorsGainReduction) {
  const int frames = 4410;
  const std::vector<float> dc(2 * static_cast<std::size_t>(frames), 0.5f);
  Instance lv2;
  ASSERT_TRUE(lv2.Ready());
  // Different settings for the two compressors, so that swapped meter ports would show: the first
  // has to reduce more than the second.
  lv2.Param(kThreshold1) = -40.0f;
  lv2.Param(kRatio1) = 100.0f;
  lv2.Param(kThreshold2) = -20.0f;
  lv2.Param(kRatio2) = 4.0f;
  const std::vector<float> out = RunThrough(lv2, dc);
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    // The last sample of channel c over the input level. An output of 0.05 would be a gain of 0.1,
    // and the meter would have to read 20 dB.
    const double gain = out[static_cast<std::size_t>((c + 1) * frames - 1)] / 0.5;
    const float meter = lv2.Port(c == 0 ? "gain_reduction_ch1" : "gain_reduction_ch2");
    EXPECT_GT(meter, 1.0f);
    EXPECT_NEAR(meter, -20.0 * std::log10(gain), 1e-3);
  }
  EXPECT_GT(lv2.Port("gain_reduction_ch1"), lv2.Port("gain_reduction_ch2"));

  lv2.Param(kEnableChannel1) = 0.0f;
  // The samples do not matter here; the run is what refreshes the meter ports.
  RunThrough(lv2, dc);
  EXPECT_EQ(lv2.Port("gain_reduction_ch1"), 0.0f);
  EXPECT_GT(lv2.Port("gain_reduction_ch2"), 1.0f);
  // Channel 1 is still disabled from the step before, so it is the second meter that shows the
  // effect of the bypass.
  lv2.Port("enabled") = 0.0f;
  RunThrough(lv2, dc);
  EXPECT_EQ(lv2.Port("gain_reduction_ch2"), 0.0f);
}
