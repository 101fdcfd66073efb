/*
 * Checks the gain filter on one short interleaved signal: gain and audio ports alternate on the
 * input side, and each output must be the product of its own pair.
 */
#include "dsp/ApplyGainFilter.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/dsp/FilterHarness.h"

using FendleTest::Harness;
using FendleTest::set_rates;

namespace {

TEST(ApplyGainFilter, MultipliesEachChannelByItsOwnGainOnly) {
  // Harness channels: gain 0, audio 0, gain 1, audio 1.
  Harness h(4, 2);
  Fendle::ApplyGainFilter<double> apply(2);
  EXPECT_EQ(apply.get_input_port_count(), 4);
  EXPECT_EQ(apply.get_output_port_count(), 2);
  EXPECT_EQ(apply.get_output_history(), 1);
  set_rates({&apply}, 44100);
  for (int i = 0; i < 4; ++i) {
    apply.connect_input(i, &h.input, i);
  }
  h.output.connect_input(0, &apply, 0);
  h.output.connect_input(1, &apply, 1);
  // Four input values make one frame and yield two outputs. The second frame gives 0.5 * 4 = 2 and
  // 2 * -3 = -6; pairing gain 0 with audio 1 would give -1.5 instead.
  EXPECT_EQ(h.run({
                // unity and silence
                1.0,
                0.3,
                0.0,
                0.7,
                // distinct gains show the pairing
                0.5,
                4.0,
                2.0,
                -3.0,
                0.25,
                -8.0,
                -1.0,
                0.125,
            }),
            (std::vector<double>{0.3, 0.0, 2.0, -6.0, -2.0, -0.125}));
}

}  // namespace
