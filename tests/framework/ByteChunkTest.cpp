/*
 * Exercises a byte buffer that grows at its end and is read by position. A read takes the position
 * to start from and returns the one after it, or -1, so a caller chains reads by passing each
 * result to the next. The tests cover the byte layout, exact round trips, refused reads, and the
 * sizes that Put and Resize treat as empty.
 */
#include "framework/ByteChunk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(const ByteChunk& chunk) { return {chunk.Data(), chunk.Data() + chunk.Size()}; }

TEST(ByteChunk, StoresDoublesLittleEndian) {
  ByteChunk chunk;
  EXPECT_TRUE(chunk.PutDouble(1.0));
  EXPECT_TRUE(chunk.PutDouble(-2.0));
  // 1.0 is 0x3FF0000000000000 and -2.0 is 0xC000000000000000; with the lowest byte first, sign and
  // exponent come last in each group of eight.
  EXPECT_EQ(Bytes(chunk), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0}));
}

TEST(ByteChunk, ReadsBackEveryBitPatternIncludingNaNAndInfinity) {
  const double values[] = {0.0,
                           -0.0,
                           25.75,
                           -40.0,
                           std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::quiet_NaN()};
  ByteChunk chunk;
  for (double v : values) {
    chunk.PutDouble(v);
  }
  int pos = 0;
  for (double v : values) {
    double out = 0.0;
    pos = chunk.GetDouble(out, pos);
    // Stops at the first refused read, as -1 would otherwise become the next start position.
    ASSERT_GT(pos, 0);
    if (std::isnan(v)) {
      EXPECT_TRUE(std::isnan(out));
    } else {
      EXPECT_EQ(out, v);
      // 0.0 == -0.0 holds, so a lost sign would pass the comparison above.
      EXPECT_EQ(std::signbit(out), std::signbit(v));
    }
  }
  EXPECT_EQ(pos, 8 * static_cast<int>(std::size(values)));
}

TEST(ByteChunk, ShortOrInvalidReadsReturnMinusOneAndLeaveTheTargetAlone) {
  ByteChunk chunk;
  chunk.PutDouble(3.0);
  const std::uint8_t tail[] = {1, 2, 3};
  EXPECT_EQ(chunk.Put(tail, 3), 11);

  double out = 7.0;
  EXPECT_EQ(chunk.GetDouble(out, 4), -1);   // only 7 bytes from 4
  EXPECT_EQ(chunk.GetDouble(out, -1), -1);  // negative position
  EXPECT_EQ(chunk.GetDouble(out, 11), -1);  // at the end
  EXPECT_EQ(out, 7.0);

  std::uint8_t three[3] = {};
  // The tail lies behind the double's 8 bytes: 8 + 3 = 11, the chunk's size.
  EXPECT_EQ(chunk.Get(three, 3, 8), 11);
  EXPECT_EQ(three[2], 3);
  EXPECT_EQ(chunk.Get(three, 4, 8), -1);
  EXPECT_EQ(chunk.Get(three, -1, 0), -1);
  // Reading nothing at the very end is allowed and leaves the position at 11.
  EXPECT_EQ(chunk.Get(three, 0, 11), 11);
}

TEST(ByteChunk, PutIgnoresEmptyAndNullAndResizeFillsWithZeros) {
  ByteChunk chunk;
  EXPECT_EQ(chunk.Put(nullptr, 4), 0);
  const std::uint8_t one = 9;
  EXPECT_EQ(chunk.Put(&one, 0), 0);
  EXPECT_EQ(chunk.Put(&one, -3), 0);
  chunk.Resize(5);
  EXPECT_EQ(Bytes(chunk), (std::vector<std::uint8_t>{0, 0, 0, 0, 0}));
  chunk.Resize(-2);
  EXPECT_EQ(chunk.Size(), 0);
  chunk.Put(&one, 1);
  chunk.Clear();
  EXPECT_EQ(chunk.Size(), 0);
}

}  // namespace
