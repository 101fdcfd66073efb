#include "dsp/AttackReleaseFilter.h"

#include <cmath>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>

#include "dsp/SimdLevel.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define FENDLE_SMOOTHER_SSE2 1
#endif
#if defined(FENDLE_SMOOTHER_SSE2) && defined(__GNUC__)
#include <immintrin.h>
#define FENDLE_SMOOTHER_AVX2 1
#endif

namespace Fendle {

template <typename T>
const BaseFilter::PairedCompute AttackReleaseFilter<T>::paired = {
    &typeid(AttackReleaseFilter<T>), &AttackReleaseFilter<T>::compute_pair};

template <typename T>
AttackReleaseFilter<T>::AttackReleaseFilter(int channels)
    : TypedBaseFilter<T>(channels, channels), attack(1.0), release(1.0) {
  this->output_history = 1;
  this->paired_compute = &paired;
}

template <typename T>
AttackReleaseFilter<T>::~AttackReleaseFilter() = default;

template <typename T>
void AttackReleaseFilter<T>::set_attack(double a) {
  if (!(a >= 0.0)) {
    throw std::out_of_range("Attack factor must be positive value");
  }
  attack = a;
}

template <typename T>
void AttackReleaseFilter<T>::set_release(double r) {
  if (!(r >= 0.0)) {
    throw std::out_of_range("Release factor must be positive value");
  }
  release = r;
}

template <typename T>
double AttackReleaseFilter<T>::get_attack() const {
  return attack;
}

template <typename T>
double AttackReleaseFilter<T>::get_release() const {
  return release;
}

namespace {

// The finite-history loop: both candidates are formed before the select, so
// each sample waits for one multiply, one add and the select rather than for
// the select first and the arithmetic after it; the chosen candidate is the
// same value. Returns the index of the first sample whose history is not
// finite (or size), with `last` the history there.
template <typename T>
std::int64_t smooth_finite(const T* x, T* y, std::int64_t size, T a, T r, T& last) {
  const T one_minus_a = T(1) - a;
  const T one_minus_r = T(1) - r;
  T p = last;
  std::int64_t n = 0;
  for (; n < size && std::isfinite(p); ++n) {
    const T rising = (one_minus_a * x[n]) + (a * p);
    const T falling = (one_minus_r * x[n]) + (r * p);
    p = p > x[n] ? falling : rising;
    y[n] = p;
  }
  last = p;
  return n;
}

#if defined(FENDLE_SMOOTHER_SSE2)
// One step with the select made of bit masks instead of a branch: the
// comparison follows the audio and a branch would be mispredicted half of
// the time. The history stays in a vector register throughout; each lane is
// a step of its own, so two smoothers can share one (see smooth_pair_finite).
struct SmootherStep {
  __m128d attack, release, one_minus_attack, one_minus_release;

  __m128d rising(__m128d p, __m128d in) const {
    return _mm_add_pd(_mm_mul_pd(one_minus_attack, in), _mm_mul_pd(attack, p));
  }
  __m128d falling(__m128d p, __m128d in) const {
    return _mm_add_pd(_mm_mul_pd(one_minus_release, in), _mm_mul_pd(release, p));
  }

  __m128d operator()(__m128d p, const double* x) const { return (*this)(p, _mm_load1_pd(x)); }

  __m128d operator()(__m128d p, __m128d in) const {
    const __m128d above = _mm_cmpgt_pd(p, in);
    return _mm_or_pd(_mm_and_pd(above, falling(p, in)), _mm_andnot_pd(above, rising(p, in)));
  }
};

#if defined(FENDLE_SMOOTHER_AVX2)
// The same step with the select as one blend, where the processor has it:
// one instruction on the chain instead of two, and the same pick for the
// all-ones and all-zeros lanes a comparison gives.
struct BlendStep : SmootherStep {
  [[gnu::target("avx2")]] __m128d operator()(__m128d p, const double* x) const {
    return (*this)(p, _mm_load1_pd(x));
  }

  [[gnu::target("avx2")]] __m128d operator()(__m128d p, __m128d in) const {
    return _mm_blendv_pd(rising(p, in), falling(p, in), _mm_cmpgt_pd(p, in));
  }
};
#endif

// The same steps. A non-finite history gives non-finite candidates, so a
// finite history after four steps means all four began from finite ones:
// testing once per four keeps the test's work off most steps. A group that
// ends non-finite is taken again one step at a time.
template <class Step>
std::int64_t smooth_one_finite(const double* x, double* y, std::int64_t size, const Step& step,
                               double& last) {
  __m128d p = _mm_set1_pd(last);
  std::int64_t n = 0;
  if (std::isfinite(last)) {
    for (; n + 4 <= size; n += 4) {
      const __m128d start = p;
      for (int k = 0; k < 4; ++k) {
        p = step(p, x + n + k);
        _mm_store_sd(y + n + k, p);
      }
      if (!std::isfinite(_mm_cvtsd_f64(p))) {
        p = start;
        break;
      }
    }
  }
  for (; n < size && std::isfinite(_mm_cvtsd_f64(p)); ++n) {
    p = step(p, x + n);
    _mm_store_sd(y + n, p);
  }
  last = _mm_cvtsd_f64(p);
  return n;
}

bool both_finite(__m128d p) {
  // x - x is 0 for every finite x and NaN for infinities and NaN.
  return _mm_movemask_pd(_mm_cmpeq_pd(_mm_sub_pd(p, p), _mm_setzero_pd())) == 3;
}

// Two smoothers' steps in one chain, the first in the low lane and the second
// in the high one, each lane's arithmetic that of smooth_finite. Runs groups
// of four while both histories stay finite and returns the frames done, with
// both histories there; the rest is left to each smoother's own loop.
template <class Step>
std::int64_t smooth_pair_finite(const double* const x[2], double* const y[2], std::int64_t size,
                                const Step& step, double last[2]) {
  __m128d p = _mm_set_pd(last[1], last[0]);
  std::int64_t n = 0;
  if (both_finite(p)) {
    for (; n + 4 <= size; n += 4) {
      const __m128d start = p;
      for (int k = 0; k < 4; ++k) {
        p = step(p, _mm_loadh_pd(_mm_load_sd(x[0] + n + k), x[1] + n + k));
        _mm_storel_pd(y[0] + n + k, p);
        _mm_storeh_pd(y[1] + n + k, p);
      }
      if (!both_finite(p)) {
        p = start;
        break;
      }
    }
  }
  _mm_storel_pd(&last[0], p);
  _mm_storeh_pd(&last[1], p);
  return n;
}

#if defined(FENDLE_SMOOTHER_AVX2)
// The loops above built for AVX2 with the blend: flatten inlines them and
// their steps into these.
[[gnu::target("avx2"), gnu::flatten]] std::int64_t smooth_one_blend(const double* x, double* y,
                                                                    std::int64_t size,
                                                                    const BlendStep& step,
                                                                    double& last) {
  return smooth_one_finite(x, y, size, step, last);
}

[[gnu::target("avx2"), gnu::flatten]] std::int64_t smooth_pair_blend(const double* const x[2],
                                                                     double* const y[2],
                                                                     std::int64_t size,
                                                                     const BlendStep& step,
                                                                     double last[2]) {
  return smooth_pair_finite(x, y, size, step, last);
}
#endif

template <>
std::int64_t smooth_finite<double>(const double* x, double* y, std::int64_t size, double a,
                                   double r, double& last) {
  const SmootherStep step{_mm_set1_pd(a), _mm_set1_pd(r), _mm_set1_pd(1.0 - a),
                          _mm_set1_pd(1.0 - r)};
#if defined(FENDLE_SMOOTHER_AVX2)
  if (simd_level() == SimdLevel::avx2) {
    return smooth_one_blend(x, y, size, BlendStep{step}, last);
  }
#endif
  return smooth_one_finite(x, y, size, step, last);
}

// Both smoothers' finite stretch at the machine's level.
std::int64_t smooth_pair(const double* const x[2], double* const y[2], std::int64_t size,
                         const SmootherStep& step, double last[2]) {
#if defined(FENDLE_SMOOTHER_AVX2)
  if (simd_level() == SimdLevel::avx2) {
    return smooth_pair_blend(x, y, size, BlendStep{step}, last);
  }
#endif
  return smooth_pair_finite(x, y, size, step, last);
}
#endif

}  // namespace

template <typename T>
void AttackReleaseFilter<T>::compute(std::int64_t size) {
  for (std::size_t k = 0; k < this->inputs.size(); ++k) {
    // The previous output stays in a register instead of being read back from
    // y[n - 1]; it is the same value.
    smooth_from(k, 0, size, this->outputs[k][-1]);
  }
}

template <typename T>
void AttackReleaseFilter<T>::smooth_from(std::size_t k, std::int64_t n, std::int64_t size, T last) {
  const T a = static_cast<T>(attack);
  const T r = static_cast<T>(release);
  const T* x = this->inputs[k];
  T* y = this->outputs[k];
  // While the history is finite it is used as it is; testing that with a
  // branch that is always taken keeps the test off the recursion's critical
  // path.
  n += smooth_finite(x + n, y + n, size - n, a, r, last);
  for (; n < size; ++n) {
    // A NaN or infinite history would never decay; it reads as the value
    // a fresh filter starts from.
    const T p = std::isfinite(last) ? last : this->initial_output_history;
    const T c = p > x[n] ? r : a;
    last = ((T(1) - c) * x[n]) + (c * p);
    y[n] = last;
  }
}

template <typename T>
void AttackReleaseFilter<T>::compute_pair(BaseFilter& first, BaseFilter& second,
                                          std::int64_t size) noexcept {
  auto& one = static_cast<AttackReleaseFilter<T>&>(first);
  auto& two = static_cast<AttackReleaseFilter<T>&>(second);
#if defined(FENDLE_SMOOTHER_SSE2)
  if constexpr (std::is_same_v<T, double>) {
    // Lane by lane the factors each smoother's own step uses.
    const SmootherStep step{_mm_set_pd(two.attack, one.attack),
                            _mm_set_pd(two.release, one.release),
                            _mm_set_pd(1.0 - two.attack, 1.0 - one.attack),
                            _mm_set_pd(1.0 - two.release, 1.0 - one.release)};
    for (std::size_t k = 0; k < one.inputs.size(); ++k) {
      const double* const x[2] = {one.inputs[k], two.inputs[k]};
      double* const y[2] = {one.outputs[k], two.outputs[k]};
      double last[2] = {y[0][-1], y[1][-1]};
      const std::int64_t n = smooth_pair(x, y, size, step, last);
      one.smooth_from(k, n, size, last[0]);
      two.smooth_from(k, n, size, last[1]);
    }
    return;
  }
#endif
  one.compute(size);
  two.compute(size);
}

template class AttackReleaseFilter<double>;

}  // namespace Fendle
