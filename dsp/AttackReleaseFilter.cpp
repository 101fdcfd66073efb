#include "dsp/AttackReleaseFilter.h"

#include <cmath>
#include <stdexcept>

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
    std::int64_t n = 0;
    // While the history is finite it is used as it is; testing that with a
    // branch that is always taken keeps the test off the recursion's critical
    // path.
    for (; n < size && std::isfinite(last); ++n) {
      const T c = last > x[n] ? r : a;
      last = ((T(1) - c) * x[n]) + (c * last);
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
