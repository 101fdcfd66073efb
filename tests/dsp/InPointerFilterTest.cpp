/*
 * Drives an input endpoint on its own, with no filter behind it: a test puts it over an array,
 * sets its rates, calls run(n) and reads the block at get_output(port). The array's two size
 * arguments are rows and row length, and the last flag says whether a row is a channel or a frame.
 * The offset counts the frames asked for, not those found, so it moves on past the array's end
 * while the block is filled up with zeros.
 */
#include "dsp/InPointerFilter.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "tests/dsp/FilterHarness.h"

using FendleTest::ProbeFilter;
using FendleTest::set_rates;

namespace {

// Copies the start of a port's block so that it can be compared as a vector; n must not exceed
// what the last run produced.
std::vector<double> block_of(const Fendle::InPointerFilter<double>& f, int port, int n) {
  return std::vector<double>(f.get_output(port), f.get_output(port) + n);
}

TEST(InPointerFilter, StreamsAChannelMajorArrayAndPadsPastItsEndWithZeros) {
  std::vector<double> data(200);
  std::iota(data.begin(), data.end(), 1.0);  // channel 0: 1..100, channel 1: 101..200
  Fendle::InPointerFilter<double> input(data.data(), 2, 100, false);
  set_rates({&input}, 44100);
  EXPECT_EQ(input.get_output_port_count(), 2);
  EXPECT_EQ(input.get_input_port_count(), 0);

  input.run(64);
  EXPECT_EQ(input.get_output(0)[0], 1.0);
  EXPECT_EQ(input.get_output(0)[63], 64.0);
  EXPECT_EQ(input.get_output(1)[0], 101.0);
  EXPECT_EQ(input.get_offset(), 64);

  // This pass covers frames 64 to 127 of 100, so 36 are real: index 35 holds the last one, and the
  // other 28 are padding.
  input.run(64);
  EXPECT_EQ(input.get_output(0)[0], 65.0);
  EXPECT_EQ(input.get_output(0)[35], 100.0);
  EXPECT_EQ(input.get_output(1)[35], 200.0);
  for (int c = 0; c < 2; ++c) {
    const auto tail = block_of(input, c, 64);
    EXPECT_EQ(std::vector<double>(tail.begin() + 36, tail.end()), std::vector<double>(28, 0.0));
  }
  // Starts at frame 128, wholly past the end, and still adds 64 to the offset: 3 · 64 = 192.
  input.run(64);
  EXPECT_EQ(block_of(input, 0, 64), std::vector<double>(64, 0.0));
  EXPECT_EQ(input.get_offset(), 192);
}

TEST(InPointerFilter, LayoutFollowsTheRowsAndRowLengthOfTheArray) {
  const double planar[] = {0, 1, 2, 3, 10, 11, 12, 13};
  Fendle::InPointerFilter<double> by_channel(planar, 2, 4, false);
  const double frames[] = {0, 10, 1, 11, 2, 12, 3, 13};  // L0 R0 L1 R1 ...
  // Interleaved, the rows are frames: 4 rows of 2 are the same two channels as 2 rows of 4 above,
  // so the port count comes from the row length here and from the row count there.
  Fendle::InPointerFilter<double> by_frame(frames, 4, 2, true);
  for (auto* input : {&by_channel, &by_frame}) {
    set_rates({input}, 44100);
    ASSERT_EQ(input->get_output_port_count(), 2);
    input->run(4);
    EXPECT_EQ(block_of(*input, 0, 4), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(block_of(*input, 1, 4), (std::vector<double>{10, 11, 12, 13}));
  }
}

TEST(InPointerFilter, InterleavedArrayEndingInsideABlockIsPaddedWithZeros) {
  const double frames[] = {1, -1, 2, -2, 3, -3};
  Fendle::InPointerFilter<double> input(frames, 3, 2, true);
  set_rates({&input}, 44100);
  // The first pass uses up frames 0 and 1, so the second finds one frame, (3, -3), and pads one.
  input.run(2);
  input.run(2);
  EXPECT_EQ(block_of(input, 0, 2), (std::vector<double>{3, 0}));
  EXPECT_EQ(block_of(input, 1, 2), (std::vector<double>{-3, 0}));
}

TEST(InPointerFilter, SetPointerRestartsAtFrameZeroOfTheNewArray) {
  const double first[] = {1, 2, 3, 4, 5, 6};
  const double second[] = {7, 8, 9};
  Fendle::InPointerFilter<double> input(first, 1, 6, false);
  set_rates({&input}, 44100);
  input.run(2);
  // The offset is 2 at this point; if it were kept, the next block would begin with 9 instead of
  // 7.
  input.set_pointer(second, 3);
  EXPECT_EQ(input.get_offset(), 0);
  input.run(2);
  EXPECT_EQ(block_of(input, 0, 2), (std::vector<double>{7, 8}));
  EXPECT_EQ(input.get_offset(), 2);
}

TEST(InPointerFilter, EmptyPassesAndNullArraysTransferNothing) {
  const double data[] = {1, 2, 3};
  Fendle::InPointerFilter<double> input(data, 1, 3, false);
  set_rates({&input}, 44100);
  input.run(0);
  EXPECT_EQ(input.get_offset(), 0);
  input.run(1);
  EXPECT_EQ(block_of(input, 0, 1), (std::vector<double>{1}));

  Fendle::InPointerFilter<double> unset(nullptr, 1, 0, false);
  set_rates({&unset}, 44100);
  unset.run(8);
  EXPECT_EQ(block_of(unset, 0, 8), std::vector<double>(8, 0.0));
  // A null array never holds frames, whatever size comes with it.
  unset.set_pointer(nullptr, 100);
  unset.run(8);
  EXPECT_EQ(block_of(unset, 0, 8), std::vector<double>(8, 0.0));
  // Counts the pass since set_pointer alone; without the restart the earlier 8 frames would make
  // it 16.
  EXPECT_EQ(unset.get_offset(), 8);
}

}  // namespace
