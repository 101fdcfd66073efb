// Plug-in instances are created on whatever thread the host likes; the curve's
// shared tables must come out the same for all of them.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "dsp/GainCompressorFilter.h"

namespace {

TEST(GainCompressorFilterConcurrency, InstancesBuiltOnSeveralThreadsAtOnceGetTheSameTable) {
  constexpr int kThreads = 6;
  std::vector<std::vector<double>> tables(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&tables, t] {
      Fendle::GainCompressorFilter<double> curve(1);
      curve.set_softness(0.01);
      curve.set_ratio(3.0);
      const auto table = curve.get_gain_table();
      tables[static_cast<std::size_t>(t)].assign(table.begin(), table.end());
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  Fendle::GainCompressorFilter<double> reference(1);
  reference.set_softness(0.01);
  reference.set_ratio(3.0);
  const auto expected = reference.get_gain_table();
  for (const auto& table : tables) {
    EXPECT_EQ(table, std::vector<double>(expected.begin(), expected.end()));
  }
}

}  // namespace
