/*
 * Converts a block in two stages: a vector loop takes the leading whole groups of samples and
 * returns how many frames it did, then a scalar loop carries on from that index. A vector form
 * that returns 0 therefore leaves the entire block to the scalar code. Which form runs is chosen
 * on each call, from a processor check made once and an atomic switch shared by all callers.
 */
#include "framework/HostSamples.h"

#include <atomic>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define FENDLE_HOST_SAMPLES_SSE2 1
#endif
#if defined(FENDLE_HOST_SAMPLES_SSE2) && defined(__GNUC__)
#include <immintrin.h>
#define FENDLE_HOST_SAMPLES_AVX2 1
#endif

namespace {

// Relaxed order is enough: every form gives the same samples, so a late view of the switch changes
// only the speed.
std::atomic<bool> gAllowWidest{true};

#if defined(FENDLE_HOST_SAMPLES_SSE2)
// One(), two samples at a time: NaN masked to +0.0, then the maximum and the
// minimum, which pick exactly what the clamp picks. The conversion to float
// rounds as the scalar one does.
template <class Sample>
__m128d Pair(__m128d v) {
  constexpr double kLargest = std::numeric_limits<Sample>::max();
  // The comparison sets all bits in the lanes holding NaN and the and-not clears those lanes.
  // Without it the maximum, which returns its second operand for a NaN, would turn NaN into
  // -kLargest.
  const __m128d finite = _mm_andnot_pd(_mm_cmpunord_pd(v, v), v);
  return _mm_min_pd(_mm_max_pd(finite, _mm_set1_pd(-kLargest)), _mm_set1_pd(kLargest));
}

int Vectors(const double* in, float* out, int frames) {
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    // Each narrowing leaves two floats in the lower half of its register; the move joins them, low
    // as samples 0 and 1, high as 2 and 3.
    const __m128 low = _mm_cvtpd_ps(Pair<float>(_mm_loadu_pd(in + i)));
    const __m128 high = _mm_cvtpd_ps(Pair<float>(_mm_loadu_pd(in + i + 2)));
    _mm_storeu_ps(out + i, _mm_movelh_ps(low, high));
  }
  return i;
}

int Vectors(const double* in, double* out, int frames) {
  int i = 0;
  for (; i + 2 <= frames; i += 2) {
    // Each group is loaded before its own slots are stored, which is what lets `in` and `out` be
    // the same array.
    _mm_storeu_pd(out + i, Pair<double>(_mm_loadu_pd(in + i)));
  }
  return i;
}
#else
template <class Sample>
int Vectors(const double*, Sample*, int) {
  return 0;
}
#endif

#if defined(FENDLE_HOST_SAMPLES_AVX2)
// Pair() four samples at a time: the same comparisons and rounding.
template <class Sample>
[[gnu::target("avx2")]] __m256d Quad(__m256d v) {
  constexpr double kLargest = std::numeric_limits<Sample>::max();
  const __m256d finite = _mm256_andnot_pd(_mm256_cmp_pd(v, v, _CMP_UNORD_Q), v);
  return _mm256_min_pd(_mm256_max_pd(finite, _mm256_set1_pd(-kLargest)), _mm256_set1_pd(kLargest));
}

[[gnu::target("avx2")]] int WideVectors(const double* in, float* out, int frames) {
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    _mm_storeu_ps(out + i, _mm256_cvtpd_ps(Quad<float>(_mm256_loadu_pd(in + i))));
  }
  return i;
}

[[gnu::target("avx2")]] int WideVectors(const double* in, double* out, int frames) {
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    _mm256_storeu_pd(out + i, Quad<double>(_mm256_loadu_pd(in + i)));
  }
  return i;
}

// No limiting is needed here: a double holds every float exactly, and infinities and NaN pass
// through as they do in the scalar loop.
[[gnu::target("avx2")]] int WideVectors(const float* in, double* out, int frames) {
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    _mm256_storeu_pd(out + i, _mm256_cvtps_pd(_mm_loadu_ps(in + i)));
  }
  return i;
}

// The processor's AVX2, and the operating system's saving of its registers.
bool Widest() {
  // The static local runs the check once, on the first call, even when several threads arrive
  // together.
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return available && gAllowWidest.load(std::memory_order_relaxed);
}
#else
template <class In, class Out>
int WideVectors(const In*, Out*, int) {
  return 0;
}

bool Widest() { return false; }
#endif

// The frames the vector forms did, those of the widest this machine runs.
template <class In, class Out>
int VectorFrames(const In* in, Out* out, int frames) {
  if (Widest()) {
    return WideVectors(in, out, frames);
  }
  // The baseline vector forms read only doubles, so widening floats without AVX2 is wholly scalar.
  if constexpr (std::is_same_v<In, double>) {
    return Vectors(in, out, frames);
  } else {
    return 0;
  }
}

}  // namespace

void HostSamples::Convert(const double* in, float* out, int frames) {
  // With 7 frames the float forms return 4 and this loop does 4, 5 and 6. A count of zero or less
  // converts nothing.
  for (int i = VectorFrames(in, out, frames); i < frames; ++i) {
    out[i] = One<float>(in[i]);
  }
}

void HostSamples::Convert(const double* in, double* out, int frames) {
  for (int i = VectorFrames(in, out, frames); i < frames; ++i) {
    out[i] = One<double>(in[i]);
  }
}

void HostSamples::Widen(const float* in, double* out, int frames) {
  for (int i = VectorFrames(in, out, frames); i < frames; ++i) {
    out[i] = static_cast<double>(in[i]);
  }
}

void HostSamples::AllowWidest(bool allow) { gAllowWidest.store(allow, std::memory_order_relaxed); }
