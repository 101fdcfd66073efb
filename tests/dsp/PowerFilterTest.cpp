/*
 * Feeds short signals through a squaring filter smoothed by a memory factor m and compares the
 * samples with worked results. The expected values follow y[n] = (1 - m) * x[n]^2 + m * y[n-1],
 * with silence before the first sample. Detector chains harness input, filter and harness output,
 * so run() takes the signal through the filter. Where two outputs are compared, each comes from
 * its own Detector, so neither starts from the other's history.
 */
#include "dsp/PowerFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "tests/dsp/FilterHarness.h"

using FendleTest::Harness;
using FendleTest::set_rates;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One detector channel between the harness endpoints.
struct Detector {
  explicit Detector(double memory) {
    set_rates({&power}, 44100);
    power.set_memory(memory);
    power.connect_input(0, &h.input, 0);
    h.output.connect_input(0, &power, 0);
  }
  Harness h{1, 1};
  Fendle::PowerFilter<double> power{1};
};

TEST(PowerFilter, WithoutMemoryOutputsThePlainSquare) {
  Detector d(0.0);
  EXPECT_EQ(d.power.get_memory(), 0.0);
  EXPECT_EQ(d.power.get_output_history(), 1);
  EXPECT_EQ(d.h.run({0.5, -0.5, -3.0, 0.0, 1e-3}),
            (std::vector<double>{0.25, 0.25, 9.0, 0.0, 1e-3 * 1e-3}));
}

TEST(PowerFilter, ConstantInputSettlesAtItsSquareWithDcGainOne) {
  Detector d(0.5);
  EXPECT_EQ(d.h.run({1.0, 1.0, 1.0, 1.0}), (std::vector<double>{0.5, 0.75, 0.875, 0.9375}));
  Detector slow(0.99);
  // The remainder of the zero start is 0.25 * 0.99^5000, about 4e-23, far inside the tolerance.
  const auto out = slow.h.run(std::vector<double>(5000, 0.5));
  EXPECT_NEAR(out.back(), 0.25, 1e-12);
}

TEST(PowerFilter, ChannelsAreSmoothedIndependently) {
  Harness h(2, 2);
  Fendle::PowerFilter<double> power(2);
  set_rates({&power}, 44100);
  power.set_memory(0.5);
  for (int c = 0; c < 2; ++c) {
    power.connect_input(c, &h.input, c);
    h.output.connect_input(c, &power, c);
  }
  // Samples are interleaved: channel 0 gets 1, 0 and gives 0.5, 0.25, while channel 1 gets 2, 0
  // and gives 2, 1.
  EXPECT_EQ(h.run({1.0, 2.0, 0.0, 0.0}), (std::vector<double>{0.5, 2.0, 0.25, 1.0}));
}

TEST(PowerFilter, MemoryMustLieInZeroToOneExcludingOne) {
  Fendle::PowerFilter<double> power(1);
  for (double m : {0.0, 0.5, std::nextafter(1.0, 0.0)}) {
    EXPECT_NO_THROW(power.set_memory(m));
    EXPECT_EQ(power.get_memory(), m);
  }
  power.set_memory(0.25);
  // NaN compares false with everything, so a range check written as "m < 0 or m >= 1" would let it
  // in.
  for (double m : {1.0, -0.1, 2.0, kNaN, kInf}) {
    try {
      power.set_memory(m);
      ADD_FAILURE() << "accepted " << m;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(),
                   "Memory factor must be a positive value less than 1 (so that it doesn't "
                   "diverge)");
    }
    EXPECT_EQ(power.get_memory(), 0.25);
  }
}

TEST(PowerFilter, RandomBlockSizesGiveTheOneBlockOutputBitForBit) {
  const auto signal = FendleTest::drum_like_signal(20000, 1, 11);
  for (unsigned seed : {1u, 2u, 3u}) {
    Detector whole(0.995);
    Detector split(0.995);
    EXPECT_EQ(split.h.run(signal, FendleTest::random_blocks(seed, 200, 300)), whole.h.run(signal));
  }
}

// The history stands at 0.75 after two ones; carried on, the next output would be 0.875. Setting
// the rate clears it even when the number is the same.
TEST(PowerFilter, RateChangeRestartsFromSilence) {
  Detector d(0.5);
  d.h.run({1.0, 1.0});
  d.power.set_output_rate(44100);
  EXPECT_EQ(d.h.run({1.0}), (std::vector<double>{0.5}));
}

// A NaN or an infinity must not stick in the one-sample history: once finite
// samples return, the detector gives what a fresh one gives.
TEST(PowerFilter, RecoversFromNonFiniteSamplesLikeAFreshFilter) {
  const std::vector<double> tail = {0.5, -0.25, 0.125, 1.0, 0.0, 0.75};
  // 1e200 is finite, but its square overflows to infinity.
  const std::vector<std::vector<double>> bursts = {
      {kNaN}, {kInf}, {-kInf}, {kNaN, kInf, -kInf, kNaN}, {1e200}};
  // Zero memory is no protection by itself, as 0 times infinity is NaN.
  for (double memory : {0.0, 0.9}) {
    for (const auto& burst : bursts) {
      SCOPED_TRACE(memory);
      std::vector<double> signal = {0.3, -0.7};
      signal.insert(signal.end(), burst.begin(), burst.end());
      signal.insert(signal.end(), tail.begin(), tail.end());
      Detector disturbed(memory);
      Detector fresh(memory);
      const auto out = disturbed.h.run(signal, {3});
      const std::vector<double> recovered(out.end() - static_cast<long>(tail.size()), out.end());
      EXPECT_EQ(recovered, fresh.h.run(tail));
    }
  }
}

}  // namespace
