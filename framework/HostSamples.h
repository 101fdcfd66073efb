#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// The plug-in's 64-bit samples to and from a host's sample type (float or
// double), whatever the plug-in format. Audio beyond the type's range (a huge
// input through the make-up gain) would reach the host as infinity, and
// arithmetic on such values can give NaN: the largest finite sample and
// silence are what the host gets instead. The block conversions use AVX2
// where the processor has it, with the same results.
class HostSamples {
public:
  template <class Sample>
  static Sample One(double v) {
    constexpr double kLargest = std::numeric_limits<Sample>::max();
    return static_cast<Sample>(std::isnan(v) ? 0.0 : std::clamp(v, -kLargest, kLargest));
  }

  // One() for each sample; `in` and `out` are the same array or do not overlap.
  static void Convert(const double* in, float* out, int frames);
  static void Convert(const double* in, double* out, int frames);

  // A host's 32-bit samples as the plug-in's (exactly); the arrays do not
  // overlap.
  static void Widen(const float* in, double* out, int frames);

  // For tests, which check every form on one machine: false makes the block
  // conversions keep to the baseline's instructions, true lets them use the
  // widest this machine has.
  static void AllowWidest(bool allow);
};
