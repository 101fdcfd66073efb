// The committed render is the Linux bundle's output: the Linux build must
// give it bit for bit, each Windows DLL within 1e-9. After a change that is
// meant to change the sound, remake it on Linux with
// `cmake --build --preset release --target render-reference`.
#include "tests/module/CrossPlatformRender.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

using namespace moduletest;

namespace {

#if defined(_WIN32)
constexpr double kTolerance = 1e-9;

bool Agrees(double expected, double here) { return std::abs(expected - here) <= kTolerance; }
#else
bool Agrees(double expected, double here) {
  return std::bit_cast<std::uint64_t>(expected) == std::bit_cast<std::uint64_t>(here);
}
#endif

// A NaN differs from everything by as much as can be.
double Difference(double a, double b) {
  const double d = std::abs(a - b);
  return std::isnan(d) ? std::numeric_limits<double>::infinity() : d;
}

}  // namespace

TEST(CrossPlatformRender, OutputIsTheLinuxBundlesOutput) {
  const std::vector<double> reference = ReadRenderReference(FENDLE_RENDER_REFERENCE);
  ASSERT_FALSE(reference.empty()) << "cannot read " << FENDLE_RENDER_REFERENCE;
  const std::vector<RenderedCase> cases = RenderCrossPlatformCases();
  std::size_t total = 0;
  for (const RenderedCase& c : cases) total += c.samples.size();
  ASSERT_EQ(reference.size(), total) << "the reference holds other cases than this test renders";

  double largest = 0.0;
  std::string largestCase = "none";
  std::size_t at = 0;
  for (const RenderedCase& c : cases) {
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < c.samples.size(); ++i, ++at) {
      const double difference = Difference(reference[at], c.samples[i]);
      if (difference > largest) {
        largest = difference;
        largestCase = c.name;
      }
      if (!Agrees(reference[at], c.samples[i]) && mismatches++ == 0) {
        ADD_FAILURE() << c.name << ": frame " << i / 2 << (i % 2 ? " right" : " left") << " is " << c.samples[i]
                      << ", the Linux bundle gave " << reference[at];
      }
    }
    EXPECT_EQ(mismatches, 0u) << c.name;
  }
  std::printf("largest difference from the Linux bundle: %.3g (%s)\n", largest, largestCase.c_str());
  RecordProperty("largest_difference", std::to_string(largest));
}
