#include "tests/plugin/CompressorHarness.h"
#include "tests/plugin/ReferenceCompressor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using P = FendleStereoCompressor;

// Compressing hard enough that every stage changes the sound.
CompressorSettings Heavy() {
  CompressorSettings s;
  s.attack[0] = 2;
  s.release[0] = 60;
  s.threshold[0] = -24;
  s.ratio[0] = 8;
  s.softness[0] = -0.5;
  s.makeup[0] = 9;
  s.attack[1] = 15;
  s.release[1] = 5;
  s.threshold[1] = -12;
  s.ratio[1] = 3;
  s.softness[1] = -3;
  s.makeup[1] = 4;
  return s;
}

TEST(Sound, OutputMatchesAPlainPerSampleComputation) {
  struct Case {
    const char* what;
    CompressorSettings settings;
    double fs;
  };
  std::vector<Case> cases;
  cases.push_back({"defaults", CompressorSettings{}, 44100});
  cases.push_back({"left/right", Heavy(), 44100});
  cases.push_back({"left/right at 48 kHz", Heavy(), 48000});
  auto s = Heavy();
  s.link = true;
  cases.push_back({"linked", s, 44100});
  s = Heavy();
  s.middleSide = true;
  cases.push_back({"middle/side", s, 44100});
  s.enable1 = false;
  cases.push_back({"middle/side, channel 1 disabled", s, 44100});
  s = Heavy();
  s.middleSide = true;
  s.link = true;
  s.dryWet = 0.3;
  cases.push_back({"middle/side linked, 30% wet", s, 96000});
  s = Heavy();
  s.enable2 = false;
  s.dryWet = 0.65;
  cases.push_back({"left/right, channel 2 disabled, 65% wet", s, 44100});

  const Stereo in = TestSignal(20000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    P plug(IPlugInstanceInfo{});
    plug.SetSampleRate(c.fs);
    plug.ResetProcessing();
    Initialise(plug);
    c.settings.ApplyTo(plug);
    // Uneven blocks, an empty one among them: the histories carry across.
    const Stereo out = Process(plug, in, {256, 1, 0, 100, 517, 64});
    const Stereo expected = ReferenceCompressor(c.settings, c.fs).Run(in);
    EXPECT_LE(MaxDifference(out.left, expected.left), 1e-12);
    EXPECT_LE(MaxDifference(out.right, expected.right), 1e-12);
    // The case must actually compress, or it proves little.
    if (c.settings.ratio[0] > 2) {
      EXPECT_GT(MaxDifference(out.left, in.left), 0.01);
    }
  }
}

// Ratio 1 changes nothing, from the very first frame: no fade-in after
// construction, and none after a reset at a new rate, even when the
// smoothers were deep in gain reduction just before it.
TEST(Sound, AtRatioOneTheOutputIsTheInputFromTheFirstFrameAndAfterEveryRateChange) {
  const Stereo in = TestSignal(4096);
  for (bool link : {false, true}) {
    SCOPED_TRACE(link ? "linked" : "unlinked");
    P plug(IPlugInstanceInfo{});
    Initialise(plug);
    auto s = Heavy();
    s.link = link;
    s.ratio[0] = s.ratio[1] = 1.0;
    s.ApplyTo(plug);
    Set(plug, P::kMakeup1, 0.0);
    Set(plug, P::kMakeup2, 0.0);
    Stereo out = Process(plug, in, {1, 255, 64});
    EXPECT_EQ(out.left, in.left);
    EXPECT_EQ(out.right, in.right);

    for (double fs : {48000.0, 96000.0, 44100.0}) {
      SCOPED_TRACE(fs);
      Set(plug, P::kRatio1, 100.0);
      Set(plug, P::kRatio2, 100.0);
      Process(plug, in);
      ASSERT_LT(plug.smoother1.get_output(0)[255], 0.5);  // the last block's end: compressing hard
      plug.SetSampleRate(fs);
      plug.ResetProcessing();
      Set(plug, P::kRatio1, 1.0);
      Set(plug, P::kRatio2, 1.0);
      out = Process(plug, in);
      EXPECT_EQ(out.left, in.left);
      EXPECT_EQ(out.right, in.right);
    }
  }
}

// Starting at unity instead of silence changes only the beginning: once the
// slowest smoother has forgotten its start, the output is the one a start
// from a gain of 0 gives.
TEST(Sound, CompressedOutputMeetsTheZeroStartOutputOnceTheSlowestSmootherSettled) {
  struct Case {
    const char* what;
    CompressorSettings settings;
    double fs;
  };
  std::vector<Case> cases;
  cases.push_back({"left/right", Heavy(), 44100});
  auto s = Heavy();
  s.middleSide = true;
  s.link = true;
  s.dryWet = 0.3;
  cases.push_back({"middle/side linked, 30% wet", s, 96000});

  const Stereo in = TestSignal(300000);
  double peak = 0.0;
  for (std::size_t n = 0; n < in.left.size(); ++n) {
    peak = std::max({peak, std::abs(in.left[n]), std::abs(in.right[n])});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    P unity(IPlugInstanceInfo{}), zero(IPlugInstanceInfo{});
    zero.smoother1.set_initial_output_history(0.0);
    zero.smoother2.set_initial_output_history(0.0);
    double slowest = 0.0;
    for (P* plug : {&unity, &zero}) {
      plug->SetSampleRate(c.fs);
      plug->ResetProcessing();
      Initialise(*plug);
      c.settings.ApplyTo(*plug);
      for (const auto* smoother : {&plug->smoother1, &plug->smoother2}) {
        slowest = std::max({slowest, smoother->get_attack(), smoother->get_release()});
      }
    }
    const Stereo a = Process(unity, in, {512});
    const Stereo b = Process(zero, in, {512});
    // Two runs of a smoother on the same input move apart by at most the
    // larger factor per sample, so the start's gain difference of 1 has
    // shrunk below 1e-9 of output by this frame, make-up and peak included.
    const double makeup = std::pow(10.0, std::max(c.settings.makeup[0], c.settings.makeup[1]) / 20.0);
    const auto settled =
        static_cast<std::size_t>(std::ceil(std::log(1e-9 / (peak * makeup * 2.0)) / std::log(slowest)));
    ASSERT_LT(settled, in.left.size() / 2);
    const auto tail = [settled](const std::vector<double>& v) {
      return std::vector<double>(v.begin() + static_cast<long>(settled), v.end());
    };
    EXPECT_LE(MaxDifference(tail(a.left), tail(b.left)), 1e-9);
    EXPECT_LE(MaxDifference(tail(a.right), tail(b.right)), 1e-9);
    // The starts do differ: the zero start fades in.
    const auto head = [](const std::vector<double>& v) { return std::vector<double>(v.begin(), v.begin() + 2000); };
    EXPECT_GT(MaxDifference(head(a.left), head(b.left)), 0.01);
  }
}

TEST(Sound, BothChannelsDisabledInMiddleSideModeGiveTheInputBack) {
  P plug(IPlugInstanceInfo{});
  Initialise(plug);
  auto s = Heavy();
  s.middleSide = true;
  s.enable1 = s.enable2 = false;
  s.ApplyTo(plug);
  const Stereo in = TestSignal(4096);
  const Stereo out = Process(plug, in);
  EXPECT_LE(MaxDifference(out.left, in.left), 1e-15);
  EXPECT_LE(MaxDifference(out.right, in.right), 1e-15);
}

TEST(Sound, ChannelOneDisabledInLeftRightModeGivesInputOneExactly) {
  P plug(IPlugInstanceInfo{});
  Initialise(plug);
  auto s = Heavy();
  s.enable1 = false;
  s.ApplyTo(plug);
  const Stereo in = TestSignal(4096);
  const Stereo out = Process(plug, in);
  EXPECT_EQ(out.left, in.left);
  EXPECT_GT(MaxDifference(out.right, in.right), 0.01);
}

TEST(Sound, DryWetZeroGivesTheInputExactlyWhateverTheSwitches) {
  const Stereo in = TestSignal(2048);
  for (int bits = 0; bits < 16; ++bits) {
    P plug(IPlugInstanceInfo{});
    Initialise(plug);
    auto s = Heavy();
    s.middleSide = bits & 1;
    s.link = bits & 2;
    s.enable1 = bits & 4;
    s.enable2 = bits & 8;
    s.dryWet = 0.0;
    s.ApplyTo(plug);
    const Stereo out = Process(plug, in);
    EXPECT_EQ(out.left, in.left) << bits;
    EXPECT_EQ(out.right, in.right) << bits;
  }
}

TEST(Sound, LinkedChannelTwoSettingsAreInaudibleUntilTheLinkIsTurnedOff) {
  const Stereo in = TestSignal(8192);
  auto base = Heavy();
  base.link = true;
  auto wild = base;
  wild.attack[1] = 1;
  wild.release[1] = 100;
  wild.threshold[1] = -40;
  wild.ratio[1] = 100;
  wild.softness[1] = 0;
  wild.makeup[1] = 20;

  P a(IPlugInstanceInfo{}), b(IPlugInstanceInfo{});
  Initialise(a);
  Initialise(b);
  base.ApplyTo(a);
  wild.ApplyTo(b);
  const Stereo outA = Process(a, in), outB = Process(b, in);
  EXPECT_EQ(outA.left, outB.left);
  EXPECT_EQ(outA.right, outB.right);

  // Channel 1's make-up reaches both channels while linked...
  EXPECT_DOUBLE_EQ(b.makeup2.get_volume(), std::pow(10.0, 9.0 / 20.0));
  Set(b, P::kMakeup1, 20.0);
  EXPECT_DOUBLE_EQ(b.makeup1.get_volume(), 10.0);
  EXPECT_DOUBLE_EQ(b.makeup2.get_volume(), 10.0);
  // ...and channel 2's takes over when the link is released.
  Set(b, P::kLinkChannels, 0.0);
  EXPECT_DOUBLE_EQ(b.makeup2.get_volume(), 10.0);  // "Makeup Gain ch2" is 20 dB too
  Set(b, P::kMakeup2, 6.0);
  EXPECT_DOUBLE_EQ(b.makeup2.get_volume(), std::pow(10.0, 6.0 / 20.0));
  Set(b, P::kLinkChannels, 1.0);
  Set(b, P::kMakeup2, 30.0);
  EXPECT_DOUBLE_EQ(b.makeup2.get_volume(), 10.0);
  Set(b, P::kLinkChannels, 0.0);
  EXPECT_DOUBLE_EQ(b.makeup2.get_volume(), std::pow(10.0, 30.0 / 20.0));
}

TEST(Sound, TheProcessingEntryTouchesTwoChannelsAndAnEmptyBlockWritesNothing) {
  P plug(IPlugInstanceInfo{});
  Initialise(plug);
  std::vector<double> in0(64, 0.5), in1(64, -0.25), in2(64, 0.75);
  std::vector<double> out0(64, 9.0), out1(64, 9.0), out2(64, 9.0);
  double* inputs[3] = {in0.data(), in1.data(), in2.data()};
  double* outputs[3] = {out0.data(), out1.data(), out2.data()};
  {
    std::scoped_lock lock(plug.Mutex());
    plug.ProcessDoubles(inputs, outputs, 0);
  }
  EXPECT_EQ(out0, std::vector<double>(64, 9.0));
  EXPECT_EQ(out1, std::vector<double>(64, 9.0));
  {
    std::scoped_lock lock(plug.Mutex());
    plug.ProcessDoubles(inputs, outputs, 64);
  }
  EXPECT_NE(out0[63], 9.0);
  EXPECT_NE(out1[63], 9.0);
  EXPECT_EQ(out2, std::vector<double>(64, 9.0));
  EXPECT_EQ(in2, std::vector<double>(64, 0.75));

  // Unlinked left/right: channel 2's input never reaches output 1.
  P other(IPlugInstanceInfo{});
  Initialise(other);
  std::vector<double> changed(64, 0.9), outA(64), outB(64);
  double* inputsB[2] = {in0.data(), changed.data()};
  double* outputsB[2] = {outA.data(), outB.data()};
  {
    std::scoped_lock lock(other.Mutex());
    other.ProcessDoubles(inputsB, outputsB, 64);
  }
  EXPECT_EQ(outA, out0);
}

}  // namespace
