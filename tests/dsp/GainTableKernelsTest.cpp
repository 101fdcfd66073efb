#include "dsp/GainTableKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Kernel = bool (*)(const double*, double*, int, double, double);

bool portable(const double* l, double* g, int n, double scale, double s) {
  Fendle::detail::fill_gains_portable(l, g, n, scale, s);
  return true;
}

bool dispatched(const double* l, double* g, int n, double scale, double s) {
  Fendle::detail::fill_gains(l, g, n, scale, s);
  return true;
}

// Each kernel directly, also those this machine would not pick, against the
// curve's formula 10^(((r - 1)·K) / r). An odd count exercises every tail.
TEST(GainTableKernels, EveryKernelMatchesTheFormulaToOnePartInTenToTheTwelve) {
  const struct {
    const char* name;
    Kernel kernel;
  } kernels[] = {
      {"portable", portable},
      {"sse2", Fendle::detail::fill_gains_sse2},
      {"avx2", Fendle::detail::fill_gains_avx2},
      {"dispatched", dispatched},
  };
  constexpr int count = 131071;
  std::vector<double> decibels(count);
  for (int i = 0; i < count; ++i) {
    decibels[static_cast<std::size_t>(i)] = 10.0 * std::log10((i + 1) * 0.015625);
  }
  const double log2_of_10 = std::log2(10.0);
  int ran = 0;
  for (const auto& k : kernels) {
    for (double r : {1.0001, 2.0, 7.5, 100.0}) {
      for (double s : {1e-8, 0.0001, 0.01, 1.0, 1e4}) {
        SCOPED_TRACE(std::string(k.name) + " ratio " + std::to_string(r) + " softness " +
                     std::to_string(s));
        const double scale = -((r - 1.0) / r) / 40.0 * log2_of_10;
        std::vector<double> gains(count, -1.0);
        if (!k.kernel(decibels.data(), gains.data(), count, scale, s)) {
          continue;  // instruction set not available here
        }
        ++ran;
        double worst = 0.0;
        for (int i = 0; i < count; ++i) {
          const double l = decibels[static_cast<std::size_t>(i)];
          const double e = ((r - 1.0) * ((l + std::sqrt(l * l + s)) / (-40.0))) / r;
          const double expected = std::pow(10.0, e);
          worst =
              std::fmax(worst, std::fabs(gains[static_cast<std::size_t>(i)] - expected) / expected);
        }
        EXPECT_LE(worst, 1e-12);
      }
    }
  }
  EXPECT_GE(ran, 2 * 4 * 5);  // at least the portable and dispatched kernels
}

std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// A render must not depend on the processor it ran on: every kernel, and the
// single-entry form the curve uses for entries read one at a time, gives the
// bits of the SSE2 kernel, entry by entry. The count is odd so that every
// kernel's tail runs as well.
TEST(GainTableKernels, EveryPathGivesTheSameBitsEntryByEntry) {
  constexpr int count = 131071;
  std::vector<double> decibels(count);
  for (int i = 0; i < count; ++i) {
    decibels[static_cast<std::size_t>(i)] = 10.0 * std::log10((i + 1) * 0.015625);
  }
  const double log2_of_10 = std::log2(10.0);
  std::vector<double> reference(count);
  std::vector<double> gains(count);
  int compared = 0;
  for (double r : {1.0001, 2.0, 7.5, 100.0}) {
    for (double s : {1e-8, 0.0001, 0.01, 1.0, 1e4}) {
      const double scale = -((r - 1.0) / r) / 40.0 * log2_of_10;
      if (!Fendle::detail::fill_gains_sse2(decibels.data(), reference.data(), count, scale, s)) {
        Fendle::detail::fill_gains_portable(decibels.data(), reference.data(), count, scale, s);
      }
      const struct {
        const char* name;
        Kernel kernel;
      } kernels[] = {
          {"portable", portable},
          {"avx2", Fendle::detail::fill_gains_avx2},
          {"dispatched", dispatched},
      };
      for (const auto& k : kernels) {
        std::fill(gains.begin(), gains.end(), -1.0);
        if (!k.kernel(decibels.data(), gains.data(), count, scale, s)) {
          continue;
        }
        ++compared;
        int differing = 0;
        for (int i = 0; i < count; ++i) {
          differing += bits(gains[static_cast<std::size_t>(i)]) !=
                       bits(reference[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(differing, 0) << k.name << " ratio " << r << " softness " << s;
      }
      int differing = 0;
      for (int i = 0; i < count; ++i) {
        const double one =
            Fendle::detail::gain_entry(decibels[static_cast<std::size_t>(i)], scale, s);
        differing += bits(one) != bits(reference[static_cast<std::size_t>(i)]);
      }
      EXPECT_EQ(differing, 0) << "single entries, ratio " << r << " softness " << s;
    }
  }
  EXPECT_GE(compared, 2 * 4 * 5);
}

}  // namespace
