/*
 * Checks a gain stage in two steps: the conversion 10^(dB / 20) from decibels to a factor, then
 * the multiplication of interleaved stereo samples by that factor.
 */
#include "dsp/VolumeFilter.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/dsp/FilterHarness.h"

using FendleTest::Harness;
using FendleTest::set_rates;

namespace {

TEST(VolumeFilter, DecibelsBecomeALinearFactor) {
  Fendle::VolumeFilter<double> volume(1);
  EXPECT_EQ(volume.get_volume(), 1.0);
  volume.set_volume_db(0.0);
  EXPECT_EQ(volume.get_volume(), 1.0);
  volume.set_volume_db(20.0);
  EXPECT_EQ(volume.get_volume(), 10.0);
  volume.set_volume_db(40.0);
  EXPECT_EQ(volume.get_volume(), 100.0);
  // 10^(-6 / 20) is about 0.501, close to a half but not equal to it.
  volume.set_volume_db(-6.0);
  EXPECT_NEAR(volume.get_volume(), 0.50118723, 5e-9);
}

TEST(VolumeFilter, ScalesEveryChannelByTheSameFactorAnyValueAccepted) {
  Harness h(2, 2);
  Fendle::VolumeFilter<double> volume(2);
  set_rates({&volume}, 44100);
  for (int c = 0; c < 2; ++c) {
    volume.connect_input(c, &h.input, c);
    h.output.connect_input(c, &volume, c);
  }
  const std::vector<double> signal = {0.5, -0.25, 1.0, 2.0};
  EXPECT_EQ(h.run(signal), signal);
  // A negative factor flips the sign of each sample; the wiring stays, and the next run uses the
  // new factor.
  volume.set_volume(-1.0);
  EXPECT_EQ(h.run(signal), (std::vector<double>{-0.5, 0.25, -1.0, -2.0}));
  volume.set_volume(4.0);
  EXPECT_EQ(h.run(signal), (std::vector<double>{2.0, -1.0, 4.0, 8.0}));
  volume.set_volume(0.0);
  const auto muted = h.run(signal);
  for (double x : muted) {
    // -0.25 times 0 is minus zero, which compares equal to 0.0.
    EXPECT_EQ(x, 0.0);
  }
}

}  // namespace
