#include "dsp/PowerFilter.h"

#include "dsp/ElementKernels.h"

#include <cmath>
#include <stdexcept>

namespace Fendle {

template <typename T>
PowerFilter<T>::PowerFilter(int channels) : TypedBaseFilter<T>(channels, channels), memory(0.0) {
  this->output_history = 1;
}

template <typename T>
PowerFilter<T>::~PowerFilter() = default;

template <typename T>
void PowerFilter<T>::set_memory(double m) {
  if (!(m >= 0.0 && m < 1.0)) {
    throw std::out_of_range(
        "Memory factor must be a positive value less than 1 (so that it doesn't diverge)");
  }
  memory = m;
}

template <typename T>
double PowerFilter<T>::get_memory() const {
  return memory;
}

template <typename T>
void PowerFilter<T>::compute(std::int64_t size) {
  const T m = static_cast<T>(memory);
  const T one_minus_m = T(1) - m;
  for (std::size_t k = 0; k < this->inputs.size(); ++k) {
    const T* x = this->inputs[k];
    T* y = this->outputs[k];
    if (m == T(0)) {
      // Without memory the history term is +0.0 whatever the history holds (a
      // finite power is never negative, a non-finite one reads as 0.0), so the
      // samples do not depend on each other.
      detail::square(x, one_minus_m, y, size);
      continue;
    }
    // The previous output stays in a register instead of being read back from
    // y[n - 1]; it is the same value.
    T last = y[-1];
    std::int64_t n = 0;
    // While the history is finite it is used as it is; testing that with a
    // branch that is always taken keeps the test off the recursion's critical
    // path.
    for (; n < size && std::isfinite(last); ++n) {
      last = ((x[n] * one_minus_m) * x[n]) + (last * m);
      y[n] = last;
    }
    for (; n < size; ++n) {
      // Even multiplied by a memory of 0, a NaN or infinite history would stay
      // NaN for ever; it reads as the 0.0 a fresh filter starts from.
      const T previous = std::isfinite(last) ? last : T(0);
      last = ((x[n] * one_minus_m) * x[n]) + (previous * m);
      y[n] = last;
    }
  }
}

template class PowerFilter<double>;

}  // namespace Fendle
