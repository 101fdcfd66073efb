#include "dsp/GainCompressorFilter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Fendle {

namespace {

constexpr int kTableSize = GainCompressorFilter<double>::GAIN_TABLE_SIZE;

// 10·log10(i/64) for every entry: it depends on neither ratio nor softness, so
// the process computes it once and every instance shares it read-only. Entry 0
// (minus infinity) is never read.
const std::vector<double>& decibel_table() {
  static const std::vector<double> table = [] {
    std::vector<double> t(kTableSize, 0.0);
    for (int i = 1; i < kTableSize; ++i) {
      t[static_cast<std::size_t>(i)] = 10.0 * std::log10(i * 0.015625);
    }
    return t;
  }();
  return table;
}

// The gain as written: 10^(((r - 1)·K) / r) with K = (L + sqrt(L·L + s)) / -40.
double direct_gain(double decibels, double r, double s) {
  const double k = (decibels + std::sqrt(decibels * decibels + s)) / (-40.0);
  const double e = ((r - 1.0) * k) / r;
  return std::pow(10.0, e);
}

// 2^(j/32) for j = 0 .. 31: the exponential below splits its argument into
// whole 32ths of an octave and a remainder of at most 1/64 octave, where a
// short series is accurate to a few units in the last place.
const std::array<double, 32>& exp2_fractions() {
  static const std::array<double, 32> table = [] {
    std::array<double, 32> t{};
    for (int j = 0; j < 32; ++j) {
      t[static_cast<std::size_t>(j)] = std::exp2(j / 32.0);
    }
    return t;
  }();
  return table;
}

#if defined(__SSE2__)

// Fills gains[first, last) with 2^(t·scale), t = L + sqrt(L·L + s). Arguments
// outside the range where the exponent field cannot overflow, and NaN, are
// recomputed with the direct formula.
void fill_gains_sse2(const double* decibels, double* gains, int first, int last, double r,
                     double s) {
  const double scale = -((r - 1.0) / r) / 40.0 * 3.321928094887362347870319429489390175864831393;
  const std::array<double, 32>& fractions = exp2_fractions();
  const __m128d vs = _mm_set1_pd(s);
  const __m128d vscale = _mm_set1_pd(scale);
  const __m128d v32 = _mm_set1_pd(32.0);
  const __m128d vinv32 = _mm_set1_pd(1.0 / 32.0);
  const __m128d round_magic = _mm_set1_pd(6755399441055744.0);  // 1.5 · 2^52
  const __m128d ln2 = _mm_set1_pd(0.6931471805599453094172321214581765680755);
  const __m128d low_limit = _mm_set1_pd(-1000.0);
  const __m128d high_limit = _mm_set1_pd(1000.0);
  const __m128i low5 = _mm_set1_epi64x(31);
  // exp(z) for |z| <= ln2/64 by its Taylor series to z^6 (error below 1e-17).
  const __m128d c6 = _mm_set1_pd(1.0 / 720.0);
  const __m128d c5 = _mm_set1_pd(1.0 / 120.0);
  const __m128d c4 = _mm_set1_pd(1.0 / 24.0);
  const __m128d c3 = _mm_set1_pd(1.0 / 6.0);
  const __m128d c2 = _mm_set1_pd(0.5);
  const __m128d one = _mm_set1_pd(1.0);

  int i = first;
  for (; i + 2 <= last; i += 2) {
    const __m128d l = _mm_loadu_pd(decibels + i);
    const __m128d t = _mm_add_pd(l, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(l, l), vs)));
    const __m128d y = _mm_mul_pd(t, vscale);  // log2 of the gain
    const __m128d y32 = _mm_mul_pd(y, v32);
    const __m128d biased = _mm_add_pd(y32, round_magic);
    const __m128d n = _mm_sub_pd(biased, round_magic);  // y·32 rounded to an integer
    const __m128d z = _mm_mul_pd(_mm_sub_pd(y, _mm_mul_pd(n, vinv32)), ln2);
    __m128d p = _mm_add_pd(_mm_mul_pd(c6, z), c5);
    p = _mm_add_pd(_mm_mul_pd(p, z), c4);
    p = _mm_add_pd(_mm_mul_pd(p, z), c3);
    p = _mm_add_pd(_mm_mul_pd(p, z), c2);
    p = _mm_add_pd(_mm_mul_pd(p, z), one);
    p = _mm_add_pd(_mm_mul_pd(p, z), one);
    // The integer n sits in the low mantissa bits of `biased`.
    const __m128i ni = _mm_sub_epi64(_mm_castpd_si128(biased), _mm_castpd_si128(round_magic));
    const __m128i j = _mm_and_si128(ni, low5);
    const int j0 = _mm_cvtsi128_si32(j);
    const int j1 = _mm_cvtsi128_si32(_mm_srli_si128(j, 8));
    const __m128d f = _mm_set_pd(fractions[static_cast<std::size_t>(j1)],
                                 fractions[static_cast<std::size_t>(j0)]);
    // (n - j)/32 whole octaves, added straight into the exponent field.
    const __m128i octaves = _mm_slli_epi64(_mm_sub_epi64(ni, j), 47);
    const __m128d g =
        _mm_castsi128_pd(_mm_add_epi64(_mm_castpd_si128(_mm_mul_pd(f, p)), octaves));
    _mm_storeu_pd(gains + i, g);
    const int in_range =
        _mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(y, low_limit), _mm_cmple_pd(y, high_limit)));
    if (in_range != 3) {
      if ((in_range & 1) == 0) {
        gains[i] = direct_gain(decibels[i], r, s);
      }
      if ((in_range & 2) == 0) {
        gains[i + 1] = direct_gain(decibels[i + 1], r, s);
      }
    }
  }
  for (; i < last; ++i) {
    gains[i] = direct_gain(decibels[i], r, s);
  }
}

#endif

}  // namespace

template <typename T>
GainCompressorFilter<T>::GainCompressorFilter(int channels)
    : TypedBaseFilter<T>(channels, channels),
      inverse_threshold(1.0),
      ratio(1.0),
      softness(0.0001) {
  gain_table.reserve(GAIN_TABLE_SIZE);
  rebuild_gain_table();
}

template <typename T>
GainCompressorFilter<T>::~GainCompressorFilter() = default;

template <typename T>
void GainCompressorFilter<T>::set_threshold(double t) {
  if (!(t > 0.0)) {
    throw std::out_of_range("Threshold factor must be strictly positive value");
  }
  inverse_threshold = 1.0 / t;
}

template <typename T>
void GainCompressorFilter<T>::set_ratio(double r) {
  if (!(r >= 1.0)) {
    throw std::out_of_range("Ratio factor must be higher than or equal to 1");
  }
  ratio = r;
  rebuild_gain_table();
}

template <typename T>
void GainCompressorFilter<T>::set_softness(double s) {
  if (!(s > 0.0)) {
    throw std::out_of_range("Softness factor must be strictly positive value");
  }
  softness = s;
  rebuild_gain_table();
}

template <typename T>
double GainCompressorFilter<T>::get_inverse_threshold() const {
  return inverse_threshold;
}

template <typename T>
double GainCompressorFilter<T>::get_ratio() const {
  return ratio;
}

template <typename T>
double GainCompressorFilter<T>::get_softness() const {
  return softness;
}

template <typename T>
const std::vector<double>& GainCompressorFilter<T>::get_gain_table() const {
  return gain_table;
}

template <typename T>
void GainCompressorFilter<T>::rebuild_gain_table() {
  const std::vector<double>& decibels = decibel_table();
  // resize() within the reserved capacity does not allocate.
  gain_table.resize(GAIN_TABLE_SIZE);
  double* gains = gain_table.data();
  gains[0] = 1.0;
  if (ratio == 1.0) {
    // ((1 - 1)·K) / 1 is 0 for every finite K: the curve is flat.
    std::fill(gains + 1, gains + GAIN_TABLE_SIZE, 1.0);
    return;
  }
#if defined(__SSE2__)
  fill_gains_sse2(decibels.data(), gains, 1, GAIN_TABLE_SIZE, ratio, softness);
#else
  for (int i = 1; i < GAIN_TABLE_SIZE; ++i) {
    gains[i] = direct_gain(decibels[static_cast<std::size_t>(i)], ratio, softness);
  }
#endif
}

template <typename T>
void GainCompressorFilter<T>::compute(std::int64_t size) {
  const double* table = gain_table.data();
  const T inverse = static_cast<T>(inverse_threshold);
  for (std::size_t k = 0; k < this->outputs.size(); ++k) {
    const T* x = this->inputs[k];
    T* y = this->outputs[k];
    for (std::int64_t n = 0; n < size; ++n) {
      const T v = (x[n] * inverse) * T(64);
      // The index is decided in floating point, so that only values in range
      // are converted: truncating NaN, infinities or values beyond the int
      // range would be undefined. Anything in (-1, 0) truncates to entry 0.
      const int i = (v > T(-1) && v < T(GAIN_TABLE_SIZE)) ? static_cast<int>(v)
                                                          : GAIN_TABLE_SIZE - 1;
      y[n] = static_cast<T>(table[i]);
    }
  }
}

template class GainCompressorFilter<double>;

}  // namespace Fendle
