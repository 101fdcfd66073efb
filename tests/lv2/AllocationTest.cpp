// run() allocates nothing, whatever the host changes between runs: the
// switches that rewire the graph, every continuous parameter, the bypass
// crossing, runs that go through in more than one piece. Counted through
// the address sanitizer's allocator hooks, which see every library of the
// process.
#include "tests/lv2/Lv2Render.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace lv2test;

TEST(Allocation, RunAllocatesNothingWhileEveryControlMoves) {
  ASSERT_TRUE(testsupport::AllocationCounter::Install());
  Instance lv2(44100.0, 256);
  ASSERT_TRUE(lv2.Ready());
  const std::vector<float> input = DrumInput(256);
  long allocated = 0;
  for (int block = 0; block < 400; ++block) {
    for (int i = 0; i < 17; ++i) {
      // Each parameter through its range in its own rhythm: switches flip,
      // the rest walk from their minimum to their maximum.
      lv2.Param(i) = static_cast<float>(PlainOf(i, static_cast<double>((block * (i + 3)) % 11) / 10.0));
    }
    lv2.Port("enabled") = block % 40 < 30 ? 1.0f : 0.0f;
    std::copy_n(input.data(), 256, lv2.In(0));
    std::copy_n(input.data() + 256, 256, lv2.In(1));
    testsupport::AllocationCounter::Scope scope;
    lv2.Run(block % 7 == 0 ? 256 : 1 + block % 200);
    allocated += scope.Count();
  }
  EXPECT_EQ(allocated, 0);
}
