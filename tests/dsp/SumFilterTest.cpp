/*
 * Sends interleaved pairs through a two-input adder and expects one sample per pair: 0.25 + 0.5
 * gives 0.75, 1 - 1 gives 0 and 2 + 3 gives 5.
 */
#include "dsp/SumFilter.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/dsp/FilterHarness.h"

using FendleTest::Harness;
using FendleTest::set_rates;

namespace {

TEST(SumFilter, AddsItsTwoInputs) {
  Harness h(2, 1);
  Fendle::SumFilter<double> sum;
  EXPECT_EQ(sum.get_input_port_count(), 2);
  EXPECT_EQ(sum.get_output_port_count(), 1);
  set_rates({&sum}, 44100);
  sum.connect_input(0, &h.input, 0);
  sum.connect_input(1, &h.input, 1);
  h.output.connect_input(0, &sum, 0);
  EXPECT_EQ(h.run({0.25, 0.5, 1.0, -1.0, 2.0, 3.0}), (std::vector<double>{0.75, 0.0, 5.0}));
}

}  // namespace
