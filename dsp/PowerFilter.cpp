#include "dsp/PowerFilter.h"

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
    for (std::int64_t n = 0; n < size; ++n) {
      // Even multiplied by a memory of 0, a NaN or infinite history would stay
      // NaN for ever; it reads as the 0.0 a fresh filter starts from.
      const T previous = std::isfinite(y[n - 1]) ? y[n - 1] : T(0);
      y[n] = ((x[n] * one_minus_m) * x[n]) + (previous * m);
    }
  }
}

template class PowerFilter<double>;

}  // namespace Fendle
