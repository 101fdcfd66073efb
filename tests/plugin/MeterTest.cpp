// The gain-reduction meters as the processing publishes them: a steady tone
// of a known level gives the reduction the curve prescribes for it.
#include "dsp/SimdLevel.h"
#include "plugin/DeepestReduction.h"
#include "tests/common/StereoProcessData.h"
#include "tests/plugin/CompressorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using P = FendleStereoCompressor;

// A square tone: its power is the same in every sample, so the gain settles
// on one value of the curve and the smoother ends on it.
Stereo SquareTone(double left, double right, std::size_t frames = 8192) {
  Stereo s{std::vector<double>(frames), std::vector<double>(frames)};
  for (std::size_t n = 0; n < frames; ++n) {
    const double sign = (n / 50) % 2 ? -1.0 : 1.0;
    s.left[n] = sign * left;
    s.right[n] = sign * right;
  }
  return s;
}

// The settled reduction of the curve for a power p against a threshold of
// -20 dB at ratio 4, with the hardest knee: 3/4 of the excess over the
// threshold, (1 - 1/r)(L + sqrt(L^2 + s)) / 2.
double Reduction(double power) {
  const double excess = 10.0 * std::log10(power / 0.01);
  return 0.75 * (excess + std::sqrt(excess * excess + 1e-4)) / 2.0;
}

struct MeterCase {
  const char* what;
  double left;
  double right;
  bool middleSide, link, enable1, enable2;
  double ratio;
  double expected1, expected2;
};

TEST(Meters, ASteadyToneShowsTheReductionOfItsLevelPerCompressor) {
  const MeterCase cases[] = {
      {"silence", 0.0, 0.0, false, false, true, true, 4.0, 0.0, 0.0},
      {"both channels at -6 dB", 0.5, 0.5, false, false, true, true, 4.0, Reduction(0.25), Reduction(0.25)},
      {"each at its own level", 0.5, 0.25, false, false, true, true, 4.0, Reduction(0.25), Reduction(0.0625)},
      {"ratio 1", 0.5, 0.5, false, false, true, true, 1.0, 0.0, 0.0},
      {"channel 1 disabled", 0.5, 0.25, false, false, false, true, 4.0, 0.0, Reduction(0.0625)},
      {"channel 2 disabled", 0.5, 0.25, false, false, true, false, 4.0, Reduction(0.25), 0.0},
      {"both disabled", 0.5, 0.5, false, false, false, false, 4.0, 0.0, 0.0},
      // Linked, both gains come from the sum of both powers.
      {"linked", 0.5, 0.25, false, true, true, true, 4.0, Reduction(0.3125), Reduction(0.3125)},
      {"linked, channel 1 disabled", 0.5, 0.25, false, true, false, true, 4.0, 0.0, Reduction(0.3125)},
      // Middle is (L + R)/sqrt(2), side (L - R)/sqrt(2).
      {"middle/side, mono", 0.5, 0.5, true, false, true, true, 4.0, Reduction(0.5), 0.0},
      {"middle/side", 0.5, -0.25, true, false, true, true, 4.0, Reduction(0.03125), Reduction(0.28125)},
  };
  for (const MeterCase& c : cases) {
    SCOPED_TRACE(c.what);
    P plug(IPlugInstanceInfo{});
    Initialise(plug);
    Set(plug, P::kMiddleSide, c.middleSide);
    Set(plug, P::kLinkChannels, c.link);
    Set(plug, P::kEnableChannel1, c.enable1);
    Set(plug, P::kEnableChannel2, c.enable2);
    for (int base : {P::kAttack1, P::kAttack2}) {
      Set(plug, base, 1.0);          // attack, ms
      Set(plug, base + 2, -20.0);    // threshold, dB
      Set(plug, base + 3, c.ratio);  // ratio
      Set(plug, base + 4, -4.0);     // softness: the hardest knee
    }
    Process(plug, SquareTone(c.left, c.right), {512});
    // The table holds the curve at steps of 1/64 of the threshold power.
    // Where nothing is reduced, the meter reads exactly 0: no bar.
    EXPECT_NEAR(plug.MeterAt(P::kReduction1)->Value(), c.expected1, 0.01);
    EXPECT_NEAR(plug.MeterAt(P::kReduction2)->Value(), c.expected2, 0.01);
    if (c.expected1 == 0.0) {
      EXPECT_EQ(plug.MeterAt(P::kReduction1)->Value(), 0.0);
    }
    if (c.expected2 == 0.0) {
      EXPECT_EQ(plug.MeterAt(P::kReduction2)->Value(), 0.0);
    }
  }
}

TEST(Meters, ABlockShowsItsDeepestReductionNotItsLast) {
  P plug(IPlugInstanceInfo{});
  Initialise(plug);
  // A host's largest block of 4096 frames: the plug-in runs each block in
  // pieces, and the meter still takes the whole block.
  {
    std::scoped_lock lock(plug.Mutex());
    plug.SetBlockSize(4096);
    plug.ResetProcessing();
  }
  ASSERT_LT(plug.PieceSize(), 4096);
  Set(plug, P::kThreshold1, -20.0);
  Set(plug, P::kRatio1, 4.0);
  Set(plug, P::kSoftness1, -4.0);
  Set(plug, P::kAttack1, 1.0);
  Set(plug, P::kRelease1, 1.0);
  Stereo in = SquareTone(0.5, 0.0, 4096);
  // The tone stops 500 samples before the end: the gain is back near unity
  // by the last sample.
  std::fill(in.left.end() - 500, in.left.end(), 0.0);
  Process(plug, in, {4096});
  EXPECT_NEAR(plug.MeterAt(P::kReduction1)->Value(), Reduction(0.25), 0.01);
  // Released in silence the smoother stays a few units of the last place
  // below unity; far below the threshold the knee's tail reduces by a few
  // millionths of a dB. Neither is a reduction to show.
  for (double level : {0.0, 0.05}) {
    Process(plug, SquareTone(level, 0.0, 8192), {4096});
    EXPECT_EQ(plug.MeterAt(P::kReduction1)->Value(), 0.0) << level;
  }
}

TEST(Meters, TheDeepestGainIsFoundAnywhereInABlockOfAnyLength) {
  // -20 log10(0.5) = 6.0206 dB, wherever the dip lies: in the vector part or
  // the tail of a block, among NaNs, with every instruction set this machine
  // runs.
  const double half = 20.0 * std::log10(2.0);
  for (const Fendle::SimdLevel level : {Fendle::SimdLevel::baseline, Fendle::SimdLevel::avx2}) {
    if (!Fendle::force_simd_level(level)) {
      continue;
    }
    for (int length = 2; length <= 40; ++length) {
      for (int dip = 0; dip < length; ++dip) {
        std::vector<double> gains(static_cast<std::size_t>(length), 0.9);
        gains[static_cast<std::size_t>(dip)] = 0.5;
        gains[static_cast<std::size_t>((dip + 1) % length)] = std::numeric_limits<double>::quiet_NaN();
        ASSERT_NEAR(DeepestReductionDb(gains.data(), length), half, 1e-12)
            << static_cast<int>(level) << ": " << length << " " << dip;
      }
    }
    const double unity[] = {1.0, 1.0, 1.5, 1.0};
    EXPECT_EQ(DeepestReductionDb(unity, 4), 0.0);
    EXPECT_EQ(DeepestReductionDb(unity, 0), 0.0);
    const double closed[] = {1.0, 0.0, 1.0, 1.0, -0.0, 1.0};
    EXPECT_EQ(DeepestReductionDb(closed, 3), std::numeric_limits<double>::infinity());
    EXPECT_EQ(DeepestReductionDb(closed + 3, 3), std::numeric_limits<double>::infinity());
  }
  Fendle::force_simd_level(Fendle::machine_simd_level());
}

// Through the host's interface: a bypassed block and a stop of the
// processing bring the meters to rest.
TEST(Meters, BypassAndStoppingTheProcessingShowNoReduction) {
  constexpr int kFrames = 512;
  for (const std::string stop : {"bypass", "setProcessing", "setActive"}) {
    SCOPED_TRACE(stop);
    auto* plug = new P(IPlugInstanceInfo{});
    plug->initialize(nullptr);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, kFrames, 44100.0};
    ASSERT_EQ(plug->setupProcessing(&setup), vst3::kResultOk);
    plug->setActive(1);
    plug->setProcessing(1);
    Set(*plug, P::kThreshold1, -20.0);
    Set(*plug, P::kRatio1, 4.0);
    const Stereo tone = SquareTone(0.5, 0.5, kFrames);
    std::vector<float> left(tone.left.begin(), tone.left.end());
    std::vector<float> right(tone.right.begin(), tone.right.end());
    std::vector<float> outL(kFrames), outR(kFrames);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outL.data(), outR.data()};
    StereoProcessData call(in, out, kFrames);
    for (int block = 0; block < 8; ++block) ASSERT_EQ(plug->process(&call.data), vst3::kResultOk);
    EXPECT_GT(plug->MeterAt(P::kReduction1)->Value(), 5.0);
    if (stop == "bypass") {
      plug->SetBypassed(true);
      ASSERT_EQ(plug->process(&call.data), vst3::kResultOk);
    } else if (stop == "setProcessing") {
      plug->setProcessing(0);
    } else {
      plug->setProcessing(0);
      plug->setActive(0);
    }
    EXPECT_EQ(plug->MeterAt(P::kReduction1)->Value(), 0.0);
    EXPECT_EQ(plug->MeterAt(P::kReduction2)->Value(), 0.0);
    plug->terminate();
    static_cast<vst3::IComponent*>(plug)->release();
  }
}

TEST(Meters, TheCompressorDeclaresOneGainReductionMeterPerChannel) {
  P plug(IPlugInstanceInfo{});
  ASSERT_EQ(plug.NMeters(), 2);
  EXPECT_STREQ(plug.MeterAt(P::kReduction1)->Name(), "Gain reduction ch1");
  EXPECT_STREQ(plug.MeterAt(P::kReduction2)->Name(), "Gain reduction ch2");
  for (int i = 0; i < 2; ++i) {
    EXPECT_STREQ(plug.MeterAt(i)->Unit(), "dB");
    EXPECT_EQ(plug.MeterAt(i)->Minimum(), 0.0);
    EXPECT_EQ(plug.MeterAt(i)->Maximum(), 40.0);
    EXPECT_EQ(plug.MeterAt(i)->Value(), 0.0);
  }
}

}  // namespace
