// The compressor's per-channel path as one graph: detector, curve, smoother,
// gain, make-up and mix between real endpoints.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/ApplyGainFilter.h"
#include "dsp/AttackReleaseFilter.h"
#include "dsp/DryWetFilter.h"
#include "dsp/GainCompressorFilter.h"
#include "dsp/PowerFilter.h"
#include "dsp/VolumeFilter.h"
#include "tests/dsp/FilterHarness.h"

using FendleTest::Harness;
using FendleTest::set_rates;

namespace {

struct Chain {
  Chain() {
    set_rates({&power, &curve, &smoother, &apply, &makeup, &mix}, 44100);
    power.set_memory(0.0);
    curve.set_threshold(std::pow(10.0, -20.0 / 10.0));
    curve.set_ratio(4.0);
    curve.set_softness(0.01);
    smoother.set_release(std::exp(-1.0 / (10.0 * 0.001 * 44100.0)));
    smoother.set_attack(std::exp(-1.0 / (100.0 * 0.001 * 44100.0)));
    makeup.set_volume_db(6.0);
    mix.set_dry_wet(0.8);
    power.connect_input(0, &h.input, 0);
    curve.connect_input(0, &power, 0);
    smoother.connect_input(0, &curve, 0);
    apply.connect_input(0, &smoother, 0);
    apply.connect_input(1, &h.input, 0);
    makeup.connect_input(0, &apply, 0);
    mix.connect_input(0, &makeup, 0);
    mix.connect_input(1, &h.input, 0);
    h.output.connect_input(0, &mix, 0);
  }
  Harness h{1, 1};
  Fendle::PowerFilter<double> power{1};
  Fendle::GainCompressorFilter<double> curve{1};
  Fendle::AttackReleaseFilter<double> smoother{1};
  Fendle::ApplyGainFilter<double> apply{1};
  Fendle::VolumeFilter<double> makeup{1};
  Fendle::DryWetFilter<double> mix{1};
};

TEST(CompressorChain, RandomBlockSizesGiveTheOneBlockOutputBitForBit) {
  const auto signal = FendleTest::drum_like_signal(30000, 1, 21);
  Chain whole;
  const auto reference = whole.h.run(signal);
  for (unsigned seed : {7u, 8u}) {
    Chain split;
    EXPECT_EQ(split.h.run(signal, FendleTest::random_blocks(seed, 300, 700)), reference);
  }
}

TEST(CompressorChain, LoudPassagesAreTurnedDownAndQuietOnesPassWithMakeup) {
  Chain c;
  std::vector<double> signal(20000, 0.9);     // about -1 dB, far above the threshold
  signal.insert(signal.end(), 100000, 0.01);  // -40 dB, far below it
  const auto out = c.h.run(signal, {512});
  const double makeup = std::pow(10.0, 6.0 / 20.0);
  // Settled loud part: the gain is well below 1 even after make-up and mix.
  EXPECT_LT(out[19999], 0.9 * 0.6);
  // Settled quiet part: unity gain, make-up applied to the wet share only.
  EXPECT_NEAR(out.back(), 0.01 * (0.2 + 0.8 * makeup), 1e-9);
}

TEST(CompressorChain, OutputIsFiniteAgainOnceNonFiniteInputStops) {
  Chain c;
  auto signal = FendleTest::drum_like_signal(2000, 1, 3);
  signal.insert(signal.end(), 60000, 0.001);
  signal[1000] = std::numeric_limits<double>::quiet_NaN();
  signal[1001] = std::numeric_limits<double>::infinity();
  signal[1002] = -std::numeric_limits<double>::infinity();
  const auto out = c.h.run(signal, {256});
  for (std::size_t n = 0; n < out.size(); ++n) {
    if (n < 1000 || n > 1002) {
      ASSERT_TRUE(std::isfinite(out[n])) << n;
    }
  }
  // The gain does not stick at the deepest reduction: a long quiet passage
  // comes back to unity gain.
  EXPECT_NEAR(out.back() / signal.back(), 0.2 + 0.8 * std::pow(10.0, 6.0 / 20.0), 1e-3);
}

}  // namespace
