#include "dsp/AttackReleaseFilter.h"

#include <cmath>
#include <stdexcept>
#include <type_traits>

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

// falling where previous > input, rising otherwise (NaN included), without a
// branch: the comparison follows the audio and would be mispredicted half of
// the time.
template <typename T>
T select_falling_if_above(T previous, T input, T falling, T rising) {
#if defined(FENDLE_SMOOTHER_SSE2)
  if constexpr (std::is_same_v<T, double>) {
    const __m128d above = _mm_cmpgt_sd(_mm_set_sd(previous), _mm_set_sd(input));
    return _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(above, _mm_set_sd(falling)),
                                   _mm_andnot_pd(above, _mm_set_sd(rising))));
  }
#endif
  return previous > input ? falling : rising;
}

}  // namespace

template <typename T>
void AttackReleaseFilter<T>::compute(std::int64_t size) {
  const T a = static_cast<T>(attack);
  const T r = static_cast<T>(release);
  // (1 - c) for either factor, as the recursion would form it.
  const T one_minus_a = T(1) - a;
  const T one_minus_r = T(1) - r;
  for (std::size_t k = 0; k < this->inputs.size(); ++k) {
    const T* x = this->inputs[k];
    T* y = this->outputs[k];
    // The previous output stays in a register instead of being read back from
    // y[n - 1]; it is the same value.
    T last = y[-1];
    std::int64_t n = 0;
    // While the history is finite it is used as it is; testing that with a
    // branch that is always taken keeps the test off the recursion's critical
    // path. Both candidates are formed before the select, so each sample waits
    // for one multiply, one add and the select rather than for the select
    // first and the arithmetic after it; the chosen one is the same value.
    for (; n < size && std::isfinite(last); ++n) {
      const T rising = (one_minus_a * x[n]) + (a * last);
      const T falling = (one_minus_r * x[n]) + (r * last);
      last = select_falling_if_above(last, x[n], falling, rising);
      y[n] = last;
    }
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
