#include "framework/HostSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <type_traits>
#include <vector>

namespace {

template <class Sample>
bool SameBits(Sample a, Sample b) {
  using Bits = std::conditional_t<sizeof(Sample) == 8, std::uint64_t, std::uint32_t>;
  Bits x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

// Around both types' ranges and their edges: NaN of both signs, infinities,
// values just past float's largest (which round to it or to infinity),
// denormals of both types, signed zeros.
std::vector<double> AwkwardValues() {
  using D = std::numeric_limits<double>;
  using F = std::numeric_limits<float>;
  const double largest = F::max();
  return {D::quiet_NaN(),
          -D::quiet_NaN(),
          D::infinity(),
          -D::infinity(),
          D::max(),
          -D::max(),
          largest,
          -largest,
          std::nextafter(largest, D::infinity()),
          -std::nextafter(largest, D::infinity()),
          largest * (1.0 + 0x1p-25),
          1e39,
          0.0,
          -0.0,
          D::denorm_min(),
          -D::denorm_min(),
          static_cast<double>(F::denorm_min()),
          static_cast<double>(F::denorm_min()) / 3.0,
          -static_cast<double>(F::min()),
          1.0,
          -0.5,
          0.1,
          1.0 + 0x1p-30,
          -12345.678901234};
}

std::vector<float> AwkwardFloats() {
  using F = std::numeric_limits<float>;
  return {F::quiet_NaN(), -F::quiet_NaN(), F::infinity(),   -F::infinity(), F::max(), -F::max(),
          0.0f,           -0.0f,           F::denorm_min(), -F::min(),      1.0f,     -0.1f};
}

struct Form {
  const char* name;
  bool widest;
};

const Form kForms[] = {{"baseline", false}, {"widest", true}};

// Runs `check(in, out, length)` on every length from 0 to 33, each starting at
// four offsets, inputs and outputs apart; the output arrays are `Out`s that
// start as a marker, which samples beside the block must keep.
template <class In, class Out>
void EveryLengthAndOffset(const std::vector<In>& values, const std::function<void(const In*, Out*, int)>& convert,
                          const std::function<Out(In)>& plain) {
  std::vector<In> in(64 + values.size());
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = values[(i * 7) % values.size()];
  const Out marker = Out(12345.5);
  for (const Form& form : kForms) {
    HostSamples::AllowWidest(form.widest);
    for (int length = 0; length <= 33; ++length) {
      for (int offset = 0; offset < 4; ++offset) {
        alignas(32) Out out[48];
        std::fill(std::begin(out), std::end(out), marker);
        const int start = (length * 5 + offset) % static_cast<int>(values.size());
        const int at = 4 + (offset + 1) % 4;
        convert(in.data() + start, out + at, length);
        for (int i = 0; i < 48; ++i) {
          const bool inside = i >= at && i < at + length;
          const Out want = inside ? plain(in[start + i - at]) : marker;
          ASSERT_TRUE(SameBits(out[i], want)) << form.name << ": length " << length << " offset " << offset
                                              << " sample " << i << " is " << out[i] << ", not " << want;
        }
      }
    }
  }
  HostSamples::AllowWidest(true);
}

// Each form gives One()'s bits for every value, every length and every
// alignment; nothing beside the block is written.
TEST(HostSamples, BlockConversionsGiveOneSampleAtATimeBits) {
  EveryLengthAndOffset<double, float>(
      AwkwardValues(), [](const double* in, float* out, int n) { HostSamples::Convert(in, out, n); },
      [](double v) { return HostSamples::One<float>(v); });
  EveryLengthAndOffset<double, double>(
      AwkwardValues(), [](const double* in, double* out, int n) { HostSamples::Convert(in, out, n); },
      [](double v) { return HostSamples::One<double>(v); });
  // In place, as the 64-bit path converts the host's own arrays.
  EveryLengthAndOffset<double, double>(
      AwkwardValues(),
      [](const double* in, double* out, int n) {
        std::copy_n(in, n, out);
        HostSamples::Convert(out, out, n);
      },
      [](double v) { return HostSamples::One<double>(v); });
  EveryLengthAndOffset<float, double>(
      AwkwardFloats(), [](const float* in, double* out, int n) { HostSamples::Widen(in, out, n); },
      [](float v) { return static_cast<double>(v); });
}

}  // namespace
