/*
 * Blends each channel's wet and dry inputs into one output through the shared mix kernel. The
 * weights are derived once per block: a proportion of 0.25 gives wet 0.25 and dry 0.75.
 */
#include "dsp/DryWetFilter.h"

#include "dsp/ElementKernels.h"

#include <stdexcept>

namespace Fendle {

template <typename T>
DryWetFilter<T>::DryWetFilter(int channels)
    : TypedBaseFilter<T>(2 * channels, channels), dry_wet(1.0) {}

template <typename T>
DryWetFilter<T>::~DryWetFilter() = default;

template <typename T>
void DryWetFilter<T>::set_dry_wet(double x) {
  // The range test is negated so that NaN, which fails both comparisons, is rejected too.
  if (!(x >= 0.0 && x <= 1.0)) {
    throw std::out_of_range("Dry/wet must be a value between 0 and 1");
  }
  dry_wet = x;
}

template <typename T>
double DryWetFilter<T>::get_dry_wet() const {
  return dry_wet;
}

template <typename T>
void DryWetFilter<T>::compute(std::int64_t size) {
  const T wet = static_cast<T>(dry_wet);
  const T dry = T(1) - wet;
  for (std::size_t k = 0; k < this->outputs.size(); ++k) {
    detail::mix(this->inputs[2 * k + 1], dry, this->inputs[2 * k], wet, this->outputs[k], size);
  }
}

template class DryWetFilter<double>;

}  // namespace Fendle
