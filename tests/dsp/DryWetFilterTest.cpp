/*
 * Checks the dry/wet blend at both ends of its range and inside it, and that a refused proportion
 * changes nothing. The blend test streams through a graph from a four-channel source to a
 * two-channel sink, while the range test calls the setter on an unconnected filter.
 */
#include "dsp/DryWetFilter.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "tests/dsp/FilterHarness.h"

using FendleTest::Harness;
using FendleTest::set_rates;

namespace {

// Harness channels: wet 0, dry 0, wet 1, dry 1.
struct Mix {
  Mix() {
    set_rates({&mix}, 44100);
    for (int i = 0; i < 4; ++i) {
      mix.connect_input(i, &h.input, i);
    }
    h.output.connect_input(0, &mix, 0);
    h.output.connect_input(1, &mix, 1);
  }
  Harness h{4, 2};
  Fendle::DryWetFilter<double> mix{2};
};

TEST(DryWetFilter, CrossfadesEachChannelBetweenItsOwnWetAndDry) {
  Mix m;
  EXPECT_EQ(m.mix.get_dry_wet(), 1.0);
  EXPECT_EQ(m.mix.get_input_port_count(), 4);
  // Two frames of four channels; the first holds wet 0.3 and -0.7, dry 0.1 and 0.9, so at 0.5 its
  // means are 0.2 and 0.1.
  const std::vector<double> signal = {0.3, 0.1, -0.7, 0.9, 2.0, 4.0, 1.0, 3.0};
  EXPECT_EQ(m.h.run(signal), (std::vector<double>{0.3, -0.7, 2.0, 1.0}));
  m.mix.set_dry_wet(0.0);
  EXPECT_EQ(m.h.run(signal), (std::vector<double>{0.1, 0.9, 4.0, 3.0}));
  m.mix.set_dry_wet(0.5);
  const auto mean = m.h.run(signal);
  const double expected[] = {0.2, 0.1, 3.0, 2.0};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(mean[i], expected[i]);
  }
  m.mix.set_dry_wet(0.25);
  // (dry·0.75) + (wet·0.25), in that order.
  EXPECT_EQ(m.h.run(signal)[2], (4.0 * 0.75) + (2.0 * 0.25));
}

TEST(DryWetFilter, ProportionMustLieInZeroToOne) {
  Fendle::DryWetFilter<double> mix(1);
  for (double x : {0.0, 1.0, 0.5}) {
    mix.set_dry_wet(x);
    EXPECT_EQ(mix.get_dry_wet(), x);
  }
  // NaN compares false with both bounds, so it needs its own case.
  for (double x : {-0.01, 1.01, std::numeric_limits<double>::quiet_NaN()}) {
    try {
      mix.set_dry_wet(x);
      ADD_FAILURE() << "accepted " << x;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "Dry/wet must be a value between 0 and 1");
    }
    // 0.5 is the last value the loop above set, so a refused call must leave it in place.
    EXPECT_EQ(mix.get_dry_wet(), 0.5);
  }
}

}  // namespace
