/*
 * Checks elementwise audio kernels against the scalar arithmetic they stand for, bit for bit apart
 * from NaN results. A table pairs a call into the kernel with a lambda that computes one sample
 * the plain way, and a parameterised fixture forces one SIMD level before the test walks that
 * table. The test feeds both sides the same inputs, built from pairs of awkward values, first as
 * short blocks at shifting alignments and then as one long block. Output buffers start filled with
 * a marker value, so a write outside the block shows up as a mismatch too.
 */
#include "dsp/ElementKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "dsp/SimdLevel.h"

namespace {

using Fendle::SimdLevel;
namespace detail = Fendle::detail;

// Values where a vector form could part from the plain loop: NaN of both
// signs, infinities, denormals (which some modes flush), signed zeros,
// products that overflow or underflow, and ordinary audio.
const std::vector<double>& awkward_values() {
  using limits = std::numeric_limits<double>;
  // There are 21 values, so 441 ordered pairs. Squaring 1e-160 lands in the denormal range near
  // 1e-320, and 1e300 times itself overflows to infinity.
  static const std::vector<double> values = {limits::quiet_NaN(),
                                             -limits::quiet_NaN(),
                                             limits::infinity(),
                                             -limits::infinity(),
                                             0.0,
                                             -0.0,
                                             limits::denorm_min(),
                                             -limits::denorm_min(),
                                             limits::min() / 3.0,
                                             limits::min(),
                                             -limits::min(),
                                             limits::max(),
                                             -limits::max(),
                                             1e300,
                                             -3e-300,
                                             1e-160,
                                             1.0,
                                             -1.0,
                                             0.1,
                                             0.7071067811865476,
                                             -0.999999999};
  return values;
}

bool same(double a, double b) {
  if (a != a || b != b) {
    // Which of two NaN operands a product passes on is the operand order's,
    // which the compiler may swap in a commutative operation.
    return a != a && b != b;
  }
  // Comparing bits rather than using == tells 0.0 from -0.0, so a kernel that loses the sign of a
  // zero fails.
  std::uint64_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

using Kernel = std::function<void(const double*, const double*, double*, double*, std::int64_t)>;
using Plain = std::function<std::pair<double, double>(double, double)>;

// The kernel is handed both output pointers even when outputs is 1; the second buffer must then
// come back unchanged.
struct KernelCase {
  const char* name;
  int outputs;    // 1 or 2
  Kernel kernel;  // two inputs, up to two outputs
  Plain plain;    // one sample of each output, as the plain loop forms it
};

std::vector<KernelCase> kernel_cases() {
  // Fills the second half of the pair for kernels with one output; the test never reads it there.
  const double none = 0.0;
  return {
      {"scale by the square root of one half", 1,
       [](const double* a, const double*, double* y, double*, std::int64_t n) {
         detail::scale(a, y, n, 0.7071067811865476);
       },
       [=](double a, double) {
         return std::pair{a * 0.7071067811865476, none};
       }},
      {"scale by a huge factor", 1,
       [](const double* a, const double*, double* y, double*, std::int64_t n) {
         detail::scale(a, y, n, -1e300);
       },
       [=](double a, double) {
         // The smallest denormal times -1e300 is about -4.9e-24, an ordinary number, so a kernel
         // that flushed denormal inputs would give zero instead and fail.
         return std::pair{a * -1e300, none};
       }},
      {"multiply", 1,
       [](const double* a, const double* b, double* y, double*, std::int64_t n) {
         detail::multiply(a, b, y, n);
       },
       [=](double a, double b) {
         return std::pair{a * b, none};
       }},
      {"add", 1,
       [](const double* a, const double* b, double* y, double*, std::int64_t n) {
         detail::add(a, b, y, n);
       },
       [=](double a, double b) {
         return std::pair{a + b, none};
       }},
      {"sum and difference", 2,
       [](const double* a, const double* b, double* y, double* z, std::int64_t n) {
         detail::sum_difference(a, b, y, z, n);
       },
       [](double a, double b) {
         return std::pair{a + b, a - b};
       }},
      {"mix", 1,
       [](const double* a, const double* b, double* y, double*, std::int64_t n) {
         detail::mix(a, 0.7, b, 0.30000000000000004, y, n);
       },
       [=](double a, double b) {
         // Both products are rounded before they are added. A fused multiply-add rounds once and
         // could end in other bits.
         return std::pair{(a * 0.7) + (b * 0.30000000000000004), none};
       }},
      {"mix fully wet", 1,
       [](const double* a, const double* b, double* y, double*, std::int64_t n) {
         detail::mix(a, 0.0, b, 1.0, y, n);
       },
       [=](double a, double b) {
         // This is not a copy of b: an infinite or NaN a makes a * 0.0 NaN, and with a = 1.0 and b
         // = -0.0 the sum is +0.0.
         return std::pair{(a * 0.0) + (b * 1.0), none};
       }},
      {"square", 1,
       [](const double* a, const double*, double* y, double*, std::int64_t n) {
         detail::square(a, 1.0, y, n);
       },
       [=](double a, double) {
         return std::pair{((a * 1.0) * a) + 0.0, none};
       }},
      {"square with a factor", 1,
       [](const double* a, const double*, double* y, double*, std::int64_t n) {
         detail::square(a, 0.25, y, n);
       },
       [=](double a, double) {
         // The grouping matters: forming a * a first and scaling it afterwards can round
         // differently once the result is denormal.
         return std::pair{((a * 0.25) * a) + 0.0, none};
       }},
  };
}

class ElementKernels : public ::testing::TestWithParam<SimdLevel> {
protected:
  void SetUp() override {
    if (!Fendle::force_simd_level(GetParam())) {
      GTEST_SKIP() << "this machine does not run that level";
    }
  }
  // The level is set through a free function and outlives the test, so it is put back for the
  // tests that follow. GoogleTest runs this after a skip in SetUp as well.
  void TearDown() override { Fendle::force_simd_level(Fendle::machine_simd_level()); }
};

// Every pair of awkward values meets, and every length from 0 to 33 starts at
// each of four offsets from a 32-byte boundary, inputs and outputs apart: the
// vector bodies, their tails and their peeled heads all run. Samples beside
// the block must stay as they were.
TEST_P(ElementKernels, GiveThePlainLoopsBitsForEveryLengthAndAlignment) {
  const std::vector<double>& values = awkward_values();
  const std::size_t pairs = values.size() * values.size();
  constexpr std::size_t kSlack = 40;
  std::vector<double> a(pairs + kSlack), b(pairs + kSlack);
  // b steps through the values while a moves on once per 21 samples, so the first 441 positions
  // hold each ordered pair once. The slack repeats the pattern from the start, letting a block
  // begin near the end of the pairs.
  for (std::size_t i = 0; i < a.size(); ++i) {
    a[i] = values[(i / values.size()) % values.size()];
    b[i] = values[i % values.size()];
  }
  constexpr double kUntouched = 12345.678;
  for (const KernelCase& c : kernel_cases()) {
    // y holds the block at `out`; what the kernel must leave is kUntouched.
    const auto check = [&](const double* y, int output, std::size_t start, std::size_t out,
                           std::size_t length, std::size_t span) {
      for (std::size_t i = 0; i < span; ++i) {
        // For a kernel with one output the last condition is false throughout output 1, so that
        // whole buffer is expected to hold the marker.
        const bool inside = i >= out && i < out + length && output < c.outputs;
        double want = kUntouched;
        if (inside) {
          const auto plain = c.plain(a[start + i - out], b[start + i - out]);
          want = output == 0 ? plain.first : plain.second;
        }
        if (!same(y[i], want)) {
          return ::testing::AssertionFailure()
                 << c.name << ", output " << output << ", length " << length << " from " << start
                 << ": sample " << i << " is " << y[i] << " where the loop gives " << want;
        }
      }
      return ::testing::AssertionSuccess();
    };
    for (std::size_t length = 0; length <= 33; ++length) {
      for (std::size_t offset = 0; offset < 4; ++offset) {
        // The largest start is 33 * 13 + 3 = 432, so the last sample read is 464, inside the 481
        // allocated.
        const std::size_t start = (length * 13 + offset) % pairs;
        // One row is 48 doubles, 384 bytes, a multiple of 32, so the second row is aligned like
        // the first.
        alignas(32) double y[2][48];
        for (auto& channel : y) std::fill(std::begin(channel), std::end(channel), kUntouched);
        // Offsets 0 to 3 give 5, 6, 7 and 4, covering the four positions within a 32-byte vector.
        // At least 4 marker samples lie before the block and, as 7 + 33 = 40, at least 8 after it.
        const std::size_t out = (offset + 1) % 4 + 4;
        c.kernel(a.data() + start, b.data() + start, y[0] + out, y[1] + out,
                 static_cast<std::int64_t>(length));
        ASSERT_TRUE(check(y[0], 0, start, out, length, 48));
        ASSERT_TRUE(check(y[1], 1, start, out, length, 48));
      }
    }
    // All pairs in one long block.
    std::vector<double> y[2] = {std::vector<double>(pairs, kUntouched),
                                std::vector<double>(pairs, kUntouched)};
    // The short blocks see only stretches of the inputs; this run takes all 441 pairs. That is 110
    // groups of four and one sample over.
    c.kernel(a.data(), b.data(), y[0].data(), y[1].data(), static_cast<std::int64_t>(pairs));
    ASSERT_TRUE(check(y[0].data(), 0, 0, 0, pairs, pairs));
    ASSERT_TRUE(check(y[1].data(), 1, 0, 0, pairs, pairs));
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ElementKernels,
                         ::testing::Values(SimdLevel::baseline, SimdLevel::avx2),
                         [](const ::testing::TestParamInfo<SimdLevel>& level) {
                           // GoogleTest needs these suffixes to be unique and made of letters,
                           // digits or underscores.
                           return level.param == SimdLevel::avx2 ? "avx2" : "baseline";
                         });

}  // namespace
