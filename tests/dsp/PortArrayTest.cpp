#include "dsp/PortArray.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// Every change of the count keeps the entries of the ports that stay, inside
// the array up to its room and on the heap beyond it, in both directions and
// from one heap block to another.
TEST(PortArray, KeepsEntriesAcrossEveryMoveBetweenInsideAndHeap) {
  struct Step {
    std::size_t count;
    bool inside;
  };
  const Step steps[] = {{2, true}, {3, true}, {4, false}, {9, false}, {5, false},
                        {3, true}, {0, true}, {6, false}, {1, true}};
  Fendle::PortArray<int, 3> ports;
  std::vector<int> expected;
  EXPECT_TRUE(ports.empty());
  EXPECT_TRUE(ports.is_inline());
  int value = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.count);
    ports.resize(step.count, -1);
    expected.resize(step.count, -1);
    EXPECT_EQ(ports.is_inline(), step.inside);
    ASSERT_EQ(ports.size(), step.count);
    EXPECT_EQ(std::vector<int>(ports.begin(), ports.end()), expected);
    // Distinct values, so that the next step shows which entries it kept.
    for (std::size_t i = 0; i < step.count; ++i) {
      ports[i] = expected[i] = ++value;
    }
  }
  ports.assign(7, 5);
  EXPECT_FALSE(ports.is_inline());
  EXPECT_EQ(std::vector<int>(ports.data(), ports.data() + ports.size()), std::vector<int>(7, 5));
  ports.assign(2, 8);
  EXPECT_TRUE(ports.is_inline());
  EXPECT_EQ(std::vector<int>(ports.begin(), ports.end()), std::vector<int>(2, 8));
}

}  // namespace
