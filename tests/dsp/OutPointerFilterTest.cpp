/*
 * Runs an output endpoint that pulls its samples from an input endpoint and checks what lands in
 * the target array. Targets are filled with -1 beforehand, so an untouched place can be told from
 * a written zero. The two ends keep separate offsets: a pass moves both, but set_pointer on the
 * output restarts the output alone.
 */
#include "dsp/OutPointerFilter.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "dsp/InPointerFilter.h"
#include "tests/dsp/FilterHarness.h"

using FendleTest::set_rates;

namespace {

// An output endpoint fed channel by channel from an input endpoint that reads
// `source` (channel-major, `channels` × `frames`).
struct Loop {
  // The source is read channel-major whatever the target's layout. The channel count must match
  // the output's ports: `rows` for a planar target, `row_length` for an interleaved one.
  Loop(const double* source, int channels, std::int64_t frames, double* target, int rows,
       std::int64_t row_length, bool interleaved)
      : input(source, channels, frames, false), output(target, rows, row_length, interleaved) {
    for (int c = 0; c < channels; ++c) {
      output.connect_input(c, &input, c);
    }
    set_rates({&input, &output}, 44100);
  }
  Fendle::InPointerFilter<double> input;
  Fendle::OutPointerFilter<double> output;
};

TEST(OutPointerFilter, WritesTheFramesThatExistAndDropsTheRest) {
  std::vector<double> source(200);
  std::iota(source.begin(), source.end(), 1.0);
  std::vector<double> target(200, -1.0);
  Loop loop(source.data(), 2, 200 / 2, target.data(), 2, 100, false);
  EXPECT_EQ(loop.output.get_input_port_count(), 2);
  EXPECT_EQ(loop.output.get_output_port_count(), 0);
  loop.output.run(64);
  EXPECT_EQ(target[63], 64.0);
  EXPECT_EQ(target[64], -1.0);
  EXPECT_EQ(target[100 + 63], 164.0);
  // Frames 64 to 99 are written and 28 dropped. Written in full, channel 0 would run past index 99
  // into the row of channel 1.
  loop.output.run(64);
  EXPECT_EQ(target, source);
  loop.output.run(64);
  EXPECT_EQ(target, source);
  EXPECT_EQ(loop.output.get_offset(), 192);
}

TEST(OutPointerFilter, InterleavedLayoutWritesFrameByFrame) {
  const double planar[] = {0, 1, 2, 3, 10, 11, 12, 13};
  std::vector<double> target(8, -1.0);
  Loop loop(planar, 2, 4, target.data(), 4, 2, true);
  loop.output.run(3);
  EXPECT_EQ(target, (std::vector<double>{0, 10, 1, 11, 2, 12, -1, -1}));
  // One frame is left in the target, so (3, 13) is stored and the other two are dropped.
  loop.output.run(3);
  EXPECT_EQ(target, (std::vector<double>{0, 10, 1, 11, 2, 12, 3, 13}));
}

TEST(OutPointerFilter, SetPointerRestartsAndEmptyPassesWriteNothing) {
  const double source[] = {1, 2, 3, 4};
  std::vector<double> first(4, -1.0);
  std::vector<double> second(2, -1.0);
  Loop loop(source, 1, 4, first.data(), 1, 4, false);
  loop.output.run(1);
  loop.output.run(0);
  EXPECT_EQ(loop.output.get_offset(), 1);
  loop.output.set_pointer(second.data(), 2);
  EXPECT_EQ(loop.output.get_offset(), 0);
  // The input was not restarted and goes on at its second sample, so 2 and 3 arrive; the third
  // frame finds no room.
  loop.output.run(3);
  EXPECT_EQ(first, (std::vector<double>{1, -1, -1, -1}));
  EXPECT_EQ(second, (std::vector<double>{2, 3}));

  // A null target has room for nothing, whatever the size says; the pass still counts its frames.
  loop.output.set_pointer(nullptr, 50);
  loop.output.run(2);
  EXPECT_EQ(loop.output.get_offset(), 2);
}

}  // namespace
