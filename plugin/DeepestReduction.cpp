#include "plugin/DeepestReduction.h"

#include <cmath>
#include <limits>

#include "dsp/SimdLevel.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define FENDLE_REDUCTION_SSE2 1
#endif
#if defined(FENDLE_REDUCTION_SSE2) && defined(__GNUC__)
#include <immintrin.h>
#define FENDLE_REDUCTION_AVX2 1
#endif

namespace {

#if defined(FENDLE_REDUCTION_AVX2)
// The scan four gains at a time, from i on; leaves i at what is left over.
// Four running minima are enough for the loads' speed here, and stay in
// registers on every target.
[[gnu::target("avx2")]] double SmallestGainAvx2(const double* gains, std::int64_t frames, std::int64_t& i) {
  __m256d m[4];
  for (__m256d& v : m) v = _mm256_set1_pd(1.0);
  for (; i + 16 <= frames; i += 16) {
    for (int k = 0; k < 4; ++k) m[k] = _mm256_min_pd(_mm256_loadu_pd(gains + i + 4 * k), m[k]);
  }
  for (; i + 4 <= frames; i += 4) m[0] = _mm256_min_pd(_mm256_loadu_pd(gains + i), m[0]);
  for (int k = 1; k < 4; ++k) m[0] = _mm256_min_pd(m[k], m[0]);
  const __m128d two = _mm_min_pd(_mm256_extractf128_pd(m[0], 1), _mm256_castpd256_pd128(m[0]));
  return _mm_cvtsd_f64(_mm_min_sd(two, _mm_unpackhi_pd(two, two)));
}
#endif

// minpd answers its second operand when either is NaN: with the running
// minimum second, a NaN gain leaves it as it was. Every form below keeps it so.

#if defined(FENDLE_REDUCTION_SSE2)
// Eight running minima keep both of the processor's minimum units busy
// through minpd's latency: the block is read at the speed of the loads.
double SmallestGainSse2(const double* gains, std::int64_t frames, std::int64_t& i) {
  __m128d m[8];
  for (__m128d& v : m) v = _mm_set1_pd(1.0);
  for (; i + 16 <= frames; i += 16) {
    for (int k = 0; k < 8; ++k) m[k] = _mm_min_pd(_mm_loadu_pd(gains + i + 2 * k), m[k]);
  }
  for (; i + 2 <= frames; i += 2) m[0] = _mm_min_pd(_mm_loadu_pd(gains + i), m[0]);
  for (int k = 1; k < 8; ++k) m[0] = _mm_min_pd(m[k], m[0]);
  return _mm_cvtsd_f64(_mm_min_sd(m[0], _mm_unpackhi_pd(m[0], m[0])));
}
#endif

// The smallest of the gains from i on that a vector form takes, or 1.0.
double SmallestGainVectors(const double* gains, std::int64_t frames, std::int64_t& i) {
#if defined(FENDLE_REDUCTION_AVX2)
  if (Fendle::simd_level() == Fendle::SimdLevel::avx2) {
    return SmallestGainAvx2(gains, frames, i);
  }
#endif
#if defined(FENDLE_REDUCTION_SSE2)
  return SmallestGainSse2(gains, frames, i);
#else
  return 1.0;
#endif
}

double SmallestGain(const double* gains, std::int64_t frames) {
  std::int64_t i = 0;
  double smallest = SmallestGainVectors(gains, frames, i);
  for (; i < frames; ++i) {
    smallest = gains[i] < smallest ? gains[i] : smallest;
  }
  return smallest;
}

}  // namespace

double DeepestReductionDb(const double* gains, std::int64_t frames) {
  const double smallest = SmallestGain(gains, frames);
  if (!(smallest < 1.0)) {
    return 0.0;
  }
  // Through log2, which the C libraries compute several times faster than
  // log10: -20 log10(g) = -(20 / log2(10)) log2(g).
  constexpr double kDbPerOctave = 6.020599913279624;
  const double db = smallest > 0.0 ? -kDbPerOctave * std::log2(smallest) : std::numeric_limits<double>::infinity();
  return db < kNoReductionDb ? 0.0 : db;
}
