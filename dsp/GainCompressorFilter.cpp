#include "dsp/GainCompressorFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "dsp/DecibelTerms.h"
#include "dsp/GainTableKernels.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define FENDLE_LOOKUP_SSE2 1
#endif

#if defined(__GNUC__)
#define FENDLE_LOOKUP_INLINE [[gnu::always_inline]] inline
#else
#define FENDLE_LOOKUP_INLINE inline
#endif

namespace Fendle {

namespace {

constexpr int kTableSize = GainCompressorFilter<double>::GAIN_TABLE_SIZE;

static_assert(kTableSize == detail::kDecibelTermCount, "one decibel term per table entry");

// The gain as written: 10^(((r - 1)·K) / r) with K = (L + sqrt(L·L + s)) / -40.
double direct_gain(double decibels, double r, double s) {
  const double k = (decibels + std::sqrt(decibels * decibels + s)) / (-40.0);
  const double e = ((r - 1.0) * k) / r;
  return std::pow(10.0, e);
}

// The base-2 logarithm of the gain is t·scale with t = L + sqrt(L·L + s).
double log2_gain_scale(double r) {
  constexpr double log2_of_10 = 3.321928094887362347870319429489390175864831393;
  return -((r - 1.0) / r) / 40.0 * log2_of_10;
}

}  // namespace

template <typename T>
GainCompressorFilter<T>::GainCompressorFilter(int channels)
    : TypedBaseFilter<T>(channels, channels),
      inverse_threshold(1.0),
      ratio(1.0),
      softness(0.0001),
      gain_table(GAIN_TABLE_SIZE),
      entry_generation(GAIN_TABLE_SIZE),
      table_generation(1),
      completed_entries(0),
      reads_below_completed(false),
      table_form(TableForm::flat),
      gain_scale(0.0) {
  // The stamps start at 0 and the generation at 1: every entry of the flat
  // curve is computed (as 1.0) when a sample first reads it, and the table's
  // pages stay untouched until then.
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
std::span<const double> GainCompressorFilter<T>::get_gain_table() const {
  fill_entries(completed_entries, GAIN_TABLE_SIZE);
  return {gain_table.data(), gain_table.size()};
}

template <typename T>
void GainCompressorFilter<T>::rebuild_gain_table() {
  if (ratio == 1.0) {
    // ((1 - 1)·K) / 1 is 0 for every finite K: the curve is flat.
    table_form = TableForm::flat;
  } else {
    // t = L + sqrt(L·L + s) grows with L and is never negative, so the last
    // entry has the most negative exponent: when that one is in range, all are.
    gain_scale = log2_gain_scale(ratio);
    const double l_max = detail::decibel_terms[GAIN_TABLE_SIZE - 1];
    const double y_max = (l_max + std::sqrt(l_max * l_max + softness)) * gain_scale;
    // Softness so large that gains leave the normal range: the formula as it stands.
    table_form = y_max >= -1000.0 && y_max <= 0.0 ? TableForm::kernel : TableForm::formula;
  }
  completed_entries = 0;
  reads_below_completed = false;
  if (++table_generation == 0) {
    // Once in 255 changes the stamps would come round again: start them afresh
    // (128 KiB cleared, a few microseconds). One byte per entry keeps the
    // stamps small beside the table, in the cache and at construction.
    std::fill(entry_generation.data(), entry_generation.data() + GAIN_TABLE_SIZE, std::uint8_t{0});
    table_generation = 1;
  }
}

template <typename T>
double GainCompressorFilter<T>::entry_value(int index) const {
  if (index == 0 || table_form == TableForm::flat) {
    return 1.0;
  }
  const double decibels = detail::decibel_terms[index];
  if (table_form == TableForm::kernel) {
    return detail::gain_entry(decibels, gain_scale, softness);
  }
  return direct_gain(decibels, ratio, softness);
}

template <typename T>
void GainCompressorFilter<T>::fill_entries(int begin, int end) const {
  if (begin >= end) {
    return;
  }
  double* gains = gain_table.data();
  if (table_form == TableForm::kernel) {
    detail::fill_gains(detail::decibel_terms + begin, gains + begin, end - begin, gain_scale,
                       softness);
    if (begin == 0) {
      gains[0] = 1.0;  // computed from a placeholder
    }
  } else if (table_form == TableForm::flat) {
    std::fill(gains + begin, gains + end, 1.0);
  } else {
    for (int i = begin; i < end; ++i) {
      gains[i] = entry_value(i);
    }
  }
  std::fill(entry_generation.data() + begin, entry_generation.data() + end, table_generation);
  if (begin <= completed_entries) {
    completed_entries = std::max(completed_entries, end);
  }
}

namespace {

// The index is decided in floating point, so that only values in range are
// converted: truncating NaN, infinities or values beyond the int range would
// be undefined. Anything in (-1, 0) truncates to entry 0.
template <typename T>
int table_index(T v) {
  return (v > T(-1) && v < T(kTableSize)) ? static_cast<int>(v) : kTableSize - 1;
}

#if defined(FENDLE_LOOKUP_SSE2)
// The table indices of four samples at once. The truncation runs first and the
// range test after it, on the integers, where it takes four operations for
// four samples: cvttpd2dq turns NaN and every value beyond the int range into
// INT_MIN, so each position outside the table (negative, NaN, too large) has a
// bit set above the table's 17 bits; those become all ones, which the mask of
// 17 bits makes the last index. A position in (-1, 0) truncates to entry 0, as
// in the plain rule.
class IndexQuads {
public:
  // The inverse threshold times 64, finite: the one product is the
  // plain rule's two wherever the index depends on it (scaling by 64 is exact
  // in the normal range, and a product below it truncates to 0 either way).
  explicit IndexQuads(double inverse_times_64)
      : scale(_mm_set1_pd(inverse_times_64)),
        last(_mm_set1_epi32(kTableSize - 1)),
        highest_index(_mm_set1_ps(-1.0f)) {}

  // The indices go straight to integer registers: stored as one vector and
  // read back one by one, they would wait for the store to complete.
  void operator()(const double* x, int (&index)[4]) {
    const __m128i raw =
        _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_mul_pd(_mm_loadu_pd(x), scale)),
                           _mm_cvttpd_epi32(_mm_mul_pd(_mm_loadu_pd(x + 2), scale)));
    const __m128i outside = _mm_cmpgt_epi32(_mm_srli_epi32(raw, 17), _mm_setzero_si128());
    const __m128i in_table = _mm_and_si128(_mm_or_si128(raw, outside), last);
    // As floats the indices are exact, and SSE2 has a maximum for those.
    highest_index = _mm_max_ps(highest_index, _mm_cvtepi32_ps(in_table));
    split(in_table, index[0], index[1]);
    split(_mm_unpackhi_epi64(in_table, in_table), index[2], index[3]);
  }

  // The highest index given so far, -1 for none.
  int highest() const {
    const __m128 pairs = _mm_max_ps(highest_index, _mm_movehl_ps(highest_index, highest_index));
    return static_cast<int>(_mm_cvtss_f32(_mm_max_ss(pairs, _mm_shuffle_ps(pairs, pairs, 1))));
  }

private:
  static_assert(kTableSize == 1 << 17, "the range test masks the table's 17 bits");

  // The low two indices of the vector; one 64-bit move where there is one.
  static void split(__m128i index, int& first, int& second) {
#if defined(__x86_64__) || defined(_M_X64)
    const auto both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(index));
    first = static_cast<int>(static_cast<std::uint32_t>(both));
    second = static_cast<int>(static_cast<std::uint32_t>(both >> 32));
#else
    first = _mm_cvtsi128_si32(index);
    second = _mm_cvtsi128_si32(_mm_shuffle_epi32(index, 1));
#endif
  }

  __m128d scale;
  __m128i last;
  __m128 highest_index;
};

void store_pair(const double* table, int first, int second, double* y) {
  _mm_storeu_pd(y, _mm_loadh_pd(_mm_load_sd(table + first), table + second));
}
#endif

// One channel's block of lookups, returning the highest index read (-1 for
// none). `prepare` sees each index before its entry is loaded: it does
// nothing, or brings the entry up to date. Forced into each caller: compilers
// leave it a call of its own, which short blocks notice.
template <typename T, typename Prepare>
FENDLE_LOOKUP_INLINE int lookup_block(const double* table, T inverse, const T* x, T* y,
                                      std::int64_t size, Prepare prepare) {
  int highest = -1;
  std::int64_t n = 0;
#if defined(FENDLE_LOOKUP_SSE2)
  if constexpr (std::is_same_v<T, double>) {
    // A threshold so small that the scale overflows: the plain rule throughout.
    const double scale = inverse * 64.0;
    if (scale <= std::numeric_limits<double>::max()) {
      IndexQuads indices(scale);
      int index[4] = {};
      for (; n + 4 <= size; n += 4) {
        indices(x + n, index);
        prepare(index[0]);
        prepare(index[1]);
        store_pair(table, index[0], index[1], y + n);
        prepare(index[2]);
        prepare(index[3]);
        store_pair(table, index[2], index[3], y + n + 2);
      }
      highest = indices.highest();
    }
  }
#endif
  for (; n < size; ++n) {
    const int i = table_index((x[n] * inverse) * T(64));
    highest = std::max(highest, i);
    prepare(i);
    y[n] = static_cast<T>(table[i]);
  }
  return highest;
}

}  // namespace

template <typename T>
int GainCompressorFilter<T>::lookup_unchecked(const T* x, T* y, std::int64_t size) const {
  return lookup_block(gain_table.data(), static_cast<T>(inverse_threshold), x, y, size, [](int) {});
}

template <typename T>
int GainCompressorFilter<T>::lookup_refreshing(const T* x, T* y, std::int64_t size) {
  double* table = gain_table.data();
  std::uint8_t* stamps = entry_generation.data();
  const std::uint8_t current = table_generation;
  return lookup_block(table, static_cast<T>(inverse_threshold), x, y, size, [&](int i) {
    if (stamps[i] != current) {
      table[i] = entry_value(i);
      stamps[i] = current;
    }
  });
}

template <typename T>
void GainCompressorFilter<T>::advance_completed(std::int64_t budget) {
  const std::int64_t steps = std::max<std::int64_t>(budget, 64);
  const int end =
      static_cast<int>(std::min<std::int64_t>(GAIN_TABLE_SIZE, completed_entries + steps));
  while (completed_entries < end &&
         entry_generation[static_cast<std::size_t>(completed_entries)] == table_generation) {
    ++completed_entries;
  }
}

template <typename T>
void GainCompressorFilter<T>::compute(std::int64_t size) {
  for (std::size_t k = 0; k < this->outputs.size(); ++k) {
    const T* x = this->inputs[k];
    T* y = this->outputs[k];
    if (completed_entries == GAIN_TABLE_SIZE) {
      lookup_unchecked(x, y, size);
      continue;
    }
    // A signal that reads only entries below the mark needs no stamp test.
    // While the last block did, the block is read without it and read again
    // with it only when a sample went above the mark.
    if (reads_below_completed && lookup_unchecked(x, y, size) < completed_entries) {
      continue;
    }
    const int highest = lookup_refreshing(x, y, size);
    advance_completed(size);
    reads_below_completed = highest < completed_entries;
  }
}

template class GainCompressorFilter<double>;

}  // namespace Fendle
