#include "dsp/TypedBaseFilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "dsp/ConvertArray.h"
#include "tests/dsp/FilterHarness.h"

using FendleTest::ProbeFilter;
using FendleTest::set_rates;

namespace {

// Pass p of a source probe writes 1000·p + n + 1 at sample n.
double written(int pass, std::int64_t n) { return 1000.0 * pass + static_cast<double>(n) + 1.0; }

TEST(TypedBaseFilter, OutputBufferIsNullBeforeTheFirstPassThenHoldsHistoryPlusBlock) {
  ProbeFilter f(0, 2, nullptr, "", 1);
  set_rates({&f}, 44100);
  EXPECT_EQ(f.get_output(0), nullptr);
  EXPECT_EQ(f.get_output(1), nullptr);
  EXPECT_EQ(f.get_output(2), nullptr);
  EXPECT_EQ(f.get_sample_type(), 4);
  f.run(64);
  for (int j = 0; j < 2; ++j) {
    ASSERT_NE(f.get_output(j), nullptr);
    EXPECT_EQ(f.get_output(j), f.out(j));
    EXPECT_EQ(f.out(j)[-1], 0.0);
    EXPECT_EQ(f.out_capacity(j), 64);
  }
}

// The history in front of each block is the end of the block before it, as
// long as that block was, across reuse and growth of the buffer.
TEST(TypedBaseFilter, HistoryIsTheEndOfThePreviousBlockAcrossGrowingAndShrinkingBlocks) {
  struct Step {
    std::int64_t size;
    std::int64_t capacity;
    std::vector<double> history;  // outputs[-3 .. -1] in front of this block
  };
  // Output history 3, so blocks shorter than the history draw on the old one.
  const Step steps[] = {
      {512, 512, {0.0, 0.0, 0.0}},
      {256, 512, {written(1, 509), written(1, 510), written(1, 511)}},
      {256, 512, {written(2, 253), written(2, 254), written(2, 255)}},
      {1, 512, {written(3, 253), written(3, 254), written(3, 255)}},
      {0, 512, {written(3, 254), written(3, 255), written(4, 0)}},
      {2, 512, {written(3, 254), written(3, 255), written(4, 0)}},
      {1024, 1024, {written(4, 0), written(6, 0), written(6, 1)}},
      {100, 1024, {written(7, 1021), written(7, 1022), written(7, 1023)}},
  };
  ProbeFilter f(0, 1, nullptr, "", 3);
  set_rates({&f}, 44100);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.size);
    f.run(step.size);
    EXPECT_EQ(f.out_capacity(0), step.capacity);
    EXPECT_EQ(std::vector<double>(f.out(0) - 3, f.out(0)), step.history);
    if (step.size > 0) {
      EXPECT_EQ(f.out(0)[step.size - 1], written(f.computes, step.size - 1));
    }
  }
}

// Every history length, on every port, reserved or grown on demand, sees the
// end of the stream of blocks written so far (the initial history before it).
TEST(TypedBaseFilter, HistoryOfEveryLengthIsTheEndOfTheStreamWritten) {
  const std::int64_t blocks[] = {8, 3, 0, 1, 5, 64, 2, 0, 0, 17, 100, 1};
  for (int history : {0, 1, 2, 3}) {
    for (bool reserved : {false, true}) {
      SCOPED_TRACE(testing::Message() << "history " << history << (reserved ? ", reserved" : ""));
      ProbeFilter f(0, 2, nullptr, "", history);
      f.set_initial_output_history(-7.0);
      set_rates({&f}, 44100);
      if (reserved) {
        f.reserve_block_size(64);
      }
      std::vector<double> stream(static_cast<std::size_t>(history), -7.0);
      for (std::int64_t size : blocks) {
        f.run(size);
        for (int port = 0; port < 2; ++port) {
          EXPECT_EQ(std::vector<double>(f.out(port) - history, f.out(port)),
                    std::vector<double>(stream.end() - history, stream.end()))
              << "block of " << size;
        }
        for (std::int64_t n = 0; n < size; ++n) {
          stream.push_back(written(f.computes, n));
        }
      }
    }
  }
}

TEST(TypedBaseFilter, WorkedExampleWithOneSampleOfHistory) {
  ProbeFilter f(0, 1, nullptr, "", 1);
  set_rates({&f}, 44100);
  f.run(512);
  f.run(256);
  EXPECT_EQ(f.out(0)[-1], written(1, 511));
  f.run(256);
  EXPECT_EQ(f.out(0)[-1], written(2, 255));
  f.run(1024);
  EXPECT_EQ(f.out_capacity(0), 1024);
  EXPECT_EQ(f.out(0)[-1], written(3, 255));
}

TEST(TypedBaseFilter, RateChangeDropsBuffersAndRestartsHistoryFromZero) {
  ProbeFilter f(0, 1, nullptr, "", 1);
  set_rates({&f}, 44100);
  f.run(64);
  f.run(64);
  ASSERT_EQ(f.out(0)[-1], written(1, 63));
  f.set_input_rate(44100);
  EXPECT_EQ(f.get_output(0), nullptr);
  EXPECT_EQ(f.out_capacity(0), 0);
  f.run(64);
  EXPECT_EQ(f.out(0)[-1], 0.0);
}

// The initial output history stands in front of the first block and again
// after a rate change; a port's own input copy keeps starting from zero.
TEST(TypedBaseFilter, InitialOutputHistoryStartsEveryFreshBufferAndOnlyOutputs) {
  ProbeFilter source(0, 1);
  ProbeFilter f(1, 2, nullptr, "", 2, 1);
  f.connect_input(0, &source, 0);
  EXPECT_EQ(f.get_initial_output_history(), 0.0);
  f.set_initial_output_history(0.75);
  EXPECT_EQ(f.get_initial_output_history(), 0.75);
  set_rates({&source, &f}, 44100);
  const std::vector<double> fresh = {0.75, 0.75};
  f.run(16);
  for (int j = 0; j < 2; ++j) {
    EXPECT_EQ(std::vector<double>(f.out(j) - 2, f.out(j)), fresh) << j;
  }
  ASSERT_TRUE(f.owns_input(0));
  EXPECT_EQ(f.in(0)[-1], 0.0);
  f.run(16);
  EXPECT_EQ(f.out(0)[-1], written(1, 15));
  set_rates({&source, &f}, 48000);
  f.run(16);
  EXPECT_EQ(std::vector<double>(f.out(1) - 2, f.out(1)), fresh);
  EXPECT_EQ(f.in(0)[-1], 0.0);
}

TEST(TypedBaseFilter, SameTypeSourceIsReadInPlace) {
  ProbeFilter source(0, 2, nullptr, "", 1);
  ProbeFilter target(1, 1);
  target.connect_input(0, &source, 1);
  set_rates({&source, &target}, 44100);
  target.run(32);
  EXPECT_EQ(target.in(0), source.get_output(1));
  EXPECT_FALSE(target.owns_input(0));
  EXPECT_EQ(target.in_capacity(0), 0);
}

// Whether a port copies is decided by the source it reads now: rewiring a port
// between a source with enough history and one without switches it between
// reading in place and copying, in both directions.
TEST(TypedBaseFilter, RewiredPortReadsInPlaceOrCopiesByItsNewSource) {
  ProbeFilter deep(0, 1, nullptr, "", 2);
  ProbeFilter shallow(0, 1);
  ProbeFilter target(2, 1, nullptr, "", 0, 2);
  set_rates({&deep, &shallow, &target}, 44100);
  target.connect_input(0, &deep, 0);
  target.connect_input(1, &deep, 0);
  target.run(8);
  EXPECT_EQ(target.in(0), deep.get_output(0));
  target.connect_input(1, &shallow, 0);
  target.run(8);
  EXPECT_EQ(target.in(0), deep.get_output(0));
  ASSERT_TRUE(target.owns_input(1));
  EXPECT_NE(target.in(1), shallow.get_output(0));
  EXPECT_EQ(target.in(1)[7], shallow.get_output(0)[7]);
  target.connect_input(1, &deep, 0);
  target.run(8);
  EXPECT_EQ(target.in(1), deep.get_output(0));
}

// An input history longer than the source's output history makes the port
// copy into a buffer of its own, which keeps the history like an output does.
TEST(TypedBaseFilter, InputWithLongerHistoryThanItsSourceKeepsItsOwnCopy) {
  ProbeFilter source(0, 1);
  ProbeFilter target(1, 1, nullptr, "", 0, 2);
  target.connect_input(0, &source, 0);
  set_rates({&source, &target}, 44100);
  target.run(8);
  ASSERT_TRUE(target.owns_input(0));
  EXPECT_NE(target.in(0), source.get_output(0));
  EXPECT_EQ(target.in(0)[-2], 0.0);
  EXPECT_EQ(target.in(0)[-1], 0.0);
  EXPECT_EQ(target.in(0)[7], written(1, 7));
  target.run(1);
  EXPECT_EQ(target.in_capacity(0), 8);
  EXPECT_EQ(target.in(0)[-2], written(1, 6));
  EXPECT_EQ(target.in(0)[-1], written(1, 7));
  EXPECT_EQ(target.in(0)[0], written(2, 0));
  target.run(16);
  EXPECT_EQ(target.in_capacity(0), 16);
  EXPECT_EQ(target.in(0)[-2], written(1, 7));
  EXPECT_EQ(target.in(0)[-1], written(2, 0));
  EXPECT_EQ(target.in(0)[15], written(3, 15));
}

// Reserving keeps the last block and the history in front of it in place, so
// the next block carries on as if the buffer had always been that large.
TEST(TypedBaseFilter, ReservingKeepsTheLastBlockAndItsHistory) {
  ProbeFilter f(0, 1, nullptr, "", 3);
  set_rates({&f}, 44100);
  f.reserve_block_size(16);
  ASSERT_NE(f.get_output(0), nullptr);
  EXPECT_EQ(f.out_capacity(0), 16);
  EXPECT_EQ(std::vector<double>(f.out(0) - 3, f.out(0)), std::vector<double>(3, 0.0));
  f.run(2);
  f.run(4);
  const std::vector<double> before(f.out(0) - 3, f.out(0) + 4);
  const double* storage = f.out(0);
  f.reserve_block_size(8);  // already large enough
  EXPECT_EQ(f.out(0), storage);
  f.reserve_block_size(0);
  f.reserve_block_size(-5);
  EXPECT_EQ(f.out(0), storage);
  f.reserve_block_size(1024);
  EXPECT_EQ(f.out_capacity(0), 1024);
  EXPECT_EQ(std::vector<double>(f.out(0) - 3, f.out(0) + 4), before);
  f.run(1024);
  EXPECT_EQ(f.out_capacity(0), 1024);
  EXPECT_EQ(std::vector<double>(f.out(0) - 3, f.out(0)),
            (std::vector<double>{written(2, 1), written(2, 2), written(2, 3)}));
}

TEST(TypedBaseFilter, ReservingSizesTheInputsThatConvertOnly) {
  ProbeFilter source(0, 1);
  ProbeFilter copying(1, 1, nullptr, "", 0, 2);
  ProbeFilter reading(1, 1);
  copying.connect_input(0, &source, 0);
  reading.connect_input(0, &source, 0);
  set_rates({&source, &copying, &reading}, 44100);
  copying.reserve_block_size(64);
  reading.reserve_block_size(64);
  EXPECT_TRUE(copying.owns_input(0));
  EXPECT_EQ(copying.in_capacity(0), 64);
  EXPECT_FALSE(reading.owns_input(0));
}

TEST(TypedBaseFilter, PortCountChangeDropsBuffersOnlyWhenTheCountChanges) {
  ProbeFilter source(0, 1);
  ProbeFilter target(1, 2, nullptr, "", 0, 2);
  target.connect_input(0, &source, 0);
  set_rates({&source, &target}, 44100);
  target.run(8);
  const double* input_before = target.in(0);
  const double* output_before = target.out(1);

  target.set_input_port_count(1);
  target.set_output_port_count(2);
  EXPECT_EQ(target.in(0), input_before);
  EXPECT_EQ(target.out(1), output_before);
  EXPECT_EQ(target.in_capacity(0), 8);

  target.set_output_port_count(3);
  EXPECT_EQ(target.get_output_port_count(), 3);
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(target.get_output(j), nullptr);
    EXPECT_EQ(target.out_capacity(j), 0);
  }
  EXPECT_EQ(target.in(0), input_before);

  target.set_input_port_count(2);
  EXPECT_EQ(target.in(0), nullptr);
  EXPECT_EQ(target.in_capacity(0), 0);
  EXPECT_FALSE(target.owns_input(0));
  target.connect_input(1, &source, 0);
  target.run(4);
  EXPECT_EQ(target.in(0)[-1], 0.0);  // the carried history went with the buffer
}

// More ports than a filter keeps inside itself work as the usual counts do,
// and a count that moves across that room keeps the connections of the ports
// that stay and the buffers of the side that did not change.
TEST(TypedBaseFilter, ManyPortsWorkAndCountsCrossingTheRoomInsideKeepWhatStays) {
  ProbeFilter source(0, 7);
  ProbeFilter target(6, 5);
  set_rates({&source, &target}, 44100);
  const auto connect_all = [&] {
    for (int port = 0; port < target.get_input_port_count(); ++port) {
      target.connect_input(port, &source, port + 1);
    }
  };
  const auto check_pass = [&](std::int64_t size) {
    target.run(size);
    for (int port = 0; port < target.get_input_port_count(); ++port) {
      EXPECT_EQ(target.in(port), source.get_output(port + 1)) << "input " << port;
    }
    for (int j = 0; j < target.get_output_port_count(); ++j) {
      ASSERT_NE(target.out(j), nullptr);
      EXPECT_EQ(target.out(j)[size - 1], written(source.computes, size - 1)) << "output " << j;
    }
  };
  connect_all();
  check_pass(16);

  target.set_input_port_count(2);
  EXPECT_EQ(target.get_connection(1), (std::pair<int, Fendle::BaseFilter*>(2, &source)));
  const double* kept_output = target.out(4);
  check_pass(8);
  EXPECT_EQ(target.out(4), kept_output);

  target.set_input_port_count(8);
  EXPECT_EQ(target.get_connection(0), (std::pair<int, Fendle::BaseFilter*>(1, &source)));
  EXPECT_EQ(target.get_connection(2), (std::pair<int, Fendle::BaseFilter*>(-1, nullptr)));
  EXPECT_EQ(target.get_connection(7), (std::pair<int, Fendle::BaseFilter*>(-1, nullptr)));
  target.connect_input(2, &source, 3);
  target.connect_input(3, &source, 4);
  target.connect_input(4, &source, 5);
  target.connect_input(5, &source, 6);
  target.connect_input(6, &source, 0);
  target.connect_input(7, &source, 0);
  target.run(4);
  EXPECT_EQ(target.in(5), source.get_output(6));
  EXPECT_EQ(target.in(7), source.get_output(0));

  target.set_input_port_count(6);
  target.set_output_port_count(1);
  EXPECT_EQ(target.get_output(0), nullptr);
  check_pass(12);
  target.set_output_port_count(6);
  EXPECT_EQ(target.get_output(5), nullptr);
  check_pass(32);
  EXPECT_EQ(target.out_capacity(5), 32);
}

TEST(ConvertArray, ScalesEachSampleTypeToFullScaleOne) {
  const std::int16_t s16[] = {-32768, 16384, 0, 32767};
  const std::int32_t s32[] = {std::numeric_limits<std::int32_t>::min(), 1 << 30};
  const std::int64_t s64[] = {std::numeric_limits<std::int64_t>::min(), std::int64_t{1} << 62};
  const float f32[] = {0.1f, -2.5f};
  const double f64[] = {0.1, -7.25, 3.0};
  double out[4] = {};

  Fendle::convert_array(s16, out, 4, 0, 1);
  EXPECT_EQ(out[0], -1.0);
  EXPECT_EQ(out[1], 0.5);
  EXPECT_EQ(out[2], 0.0);
  EXPECT_EQ(out[3], 32767.0 / 32768.0);
  Fendle::convert_array(s32, out, 2, 0, 1);
  EXPECT_EQ(out[0], -1.0);
  EXPECT_EQ(out[1], 0.5);
  Fendle::convert_array(s64, out, 2, 0, 1);
  EXPECT_EQ(out[0], -1.0);
  EXPECT_EQ(out[1], 0.5);
  Fendle::convert_array(f32, out, 2, 0, 1);
  EXPECT_EQ(out[0], static_cast<double>(0.1f));
  EXPECT_EQ(out[1], -2.5);
  Fendle::convert_array(f64, out, 2, 1, 1);
  EXPECT_EQ(out[0], -7.25);
  EXPECT_EQ(out[1], 3.0);
}

TEST(ConvertArray, ReadsWithOffsetAndStrideAndWritesNothingForNoSamples) {
  const double interleaved[] = {1.0, -1.0, 2.0, -2.0, 3.0, -3.0};
  double out[3] = {9.0, 9.0, 9.0};
  Fendle::convert_array(interleaved, out, 3, 1, 2);
  EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{-1.0, -2.0, -3.0}));
  double untouched[2] = {9.0, 9.0};
  Fendle::convert_array(interleaved, untouched, 0, 0, 1);
  Fendle::convert_array(interleaved, untouched, -4, 0, 1);
  EXPECT_EQ(untouched[0], 9.0);
  EXPECT_EQ(untouched[1], 9.0);
}

}  // namespace
