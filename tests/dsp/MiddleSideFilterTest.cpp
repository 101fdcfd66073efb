/*
 * Pins down the middle/side stage as a bare sum and difference: port 0 gives a + b and port 1
 * gives a - b. Since the stage does not scale, running it twice returns the pair doubled, and a
 * volume filter behind it has to take the factor out. Signals enter at the harness input and are
 * pulled through the wired stages by its output.
 */
#include "dsp/MiddleSideFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/VolumeFilter.h"
#include "tests/dsp/FilterHarness.h"

using FendleTest::Harness;
using FendleTest::set_rates;

namespace {

// Joins ports 0 and 1 straight across, so the sign of the difference is kept from stage to stage.
void wire_pair(Fendle::BaseFilter& target, Fendle::BaseFilter& source) {
  target.connect_input(0, &source, 0);
  target.connect_input(1, &source, 1);
}

TEST(MiddleSideFilter, MakesSumAndDifferenceWithoutScaling) {
  Harness h(2, 2);
  Fendle::MiddleSideFilter<double> ms;
  EXPECT_EQ(ms.get_input_port_count(), 2);
  EXPECT_EQ(ms.get_output_port_count(), 2);
  set_rates({&ms}, 44100);
  wire_pair(ms, h.input);
  wire_pair(h.output, ms);
  // Frames: a mono pair, the pair (1.0, 0.5), and a negative pair.
  EXPECT_EQ(h.run({0.3, 0.3, 1.0, 0.5, -0.25, 0.75}),
            (std::vector<double>{0.6, 0.0, 1.5, 0.5, 0.5, -1.0}));
}

TEST(MiddleSideFilter, TwoPassesDoubleThePair) {
  Harness h(2, 2);
  Fendle::MiddleSideFilter<double> encode;
  Fendle::MiddleSideFilter<double> decode;
  set_rates({&encode, &decode}, 44100);
  wire_pair(encode, h.input);
  wire_pair(decode, encode);
  wire_pair(h.output, decode);
  // (1.0, 0.5) becomes (1.5, 0.5), then (2.0, 1.0). These values are exact in binary, so plain
  // equality holds.
  EXPECT_EQ(h.run({1.0, 0.5}), (std::vector<double>{2.0, 1.0}));
}

TEST(MiddleSideFilter, WithSquareRootOfOneHalfBehindEachStageTheRoundTripIsTheIdentity) {
  Harness h(2, 2);
  Fendle::MiddleSideFilter<double> encode;
  Fendle::VolumeFilter<double> encode_scale(2);
  Fendle::MiddleSideFilter<double> decode;
  Fendle::VolumeFilter<double> decode_scale(2);
  // The two factors multiply to one half, which cancels the doubling of two passes.
  encode_scale.set_volume(std::sqrt(0.5));
  decode_scale.set_volume(std::sqrt(0.5));
  set_rates({&encode, &encode_scale, &decode, &decode_scale}, 44100);
  wire_pair(encode, h.input);
  wire_pair(encode_scale, encode);
  wire_pair(decode, encode_scale);
  wire_pair(decode_scale, decode);
  wire_pair(h.output, decode_scale);
  const auto signal = FendleTest::drum_like_signal(1000, 2, 7);
  const auto out = h.run(signal, {64});
  for (std::size_t i = 0; i < signal.size(); ++i) {
    // The square root of one half is rounded, so the result can differ from the input in the last
    // bits.
    ASSERT_NEAR(out[i], signal[i], 1e-15) << i;
  }
}

}  // namespace
