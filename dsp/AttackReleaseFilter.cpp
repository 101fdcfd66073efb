#include "dsp/AttackReleaseFilter.h"

#include <cmath>
#include <stdexcept>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define FENDLE_SMOOTHER_SSE2 1
#endif

namespace Fendle {

template <typename T>
AttackReleaseFilter<T>::AttackReleaseFilter(int channels)
    : TypedBaseFilter<T>(channels, channels), attack(1.0), release(1.0) {
  this->output_history = 1;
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
// the time. The history stays in a vector register throughout.
struct SmootherStep {
  __m128d attack, release, one_minus_attack, one_minus_release;

  __m128d operator()(__m128d p, const double* x) const {
    const __m128d in = _mm_load1_pd(x);
    const __m128d rising = _mm_add_pd(_mm_mul_pd(one_minus_attack, in), _mm_mul_pd(attack, p));
    const __m128d falling = _mm_add_pd(_mm_mul_pd(one_minus_release, in), _mm_mul_pd(release, p));
    const __m128d above = _mm_cmpgt_pd(p, in);
    return _mm_or_pd(_mm_and_pd(above, falling), _mm_andnot_pd(above, rising));
  }
};

// The same steps. A non-finite history gives non-finite candidates, so a
// finite history after four steps means all four began from finite ones:
// testing once per four keeps the test's work off most steps. A group that
// ends non-finite is taken again one step at a time.
template <>
std::int64_t smooth_finite<double>(const double* x, double* y, std::int64_t size, double a,
                                   double r, double& last) {
  const SmootherStep step{_mm_set1_pd(a), _mm_set1_pd(r), _mm_set1_pd(1.0 - a),
                          _mm_set1_pd(1.0 - r)};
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
#endif

}  // namespace

template <typename T>
void AttackReleaseFilter<T>::compute(std::int64_t size) {
  const T a = static_cast<T>(attack);
  const T r = static_cast<T>(release);
  for (std::size_t k = 0; k < this->inputs.size(); ++k) {
    const T* x = this->inputs[k];
    T* y = this->outputs[k];
    // The previous output stays in a register instead of being read back from
    // y[n - 1]; it is the same value.
    T last = y[-1];
    // While the history is finite it is used as it is; testing that with a
    // branch that is always taken keeps the test off the recursion's critical
    // path.
    std::int64_t n = smooth_finite(x, y, size, a, r, last);
    for (; n < size; ++n) {
      // A NaN or infinite history would never decay; it reads as the value
      // a fresh filter starts from.
      const T p = std::isfinite(last) ? last : this->initial_output_history;
      const T c = p > x[n] ? r : a;
      last = ((T(1) - c) * x[n]) + (c * p);
      y[n] = last;
    }
  }
}

template class AttackReleaseFilter<double>;

}  // namespace Fendle
