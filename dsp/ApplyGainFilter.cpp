#include "dsp/ApplyGainFilter.h"

#include "dsp/ElementKernels.h"

namespace Fendle {

template <typename T>
ApplyGainFilter<T>::ApplyGainFilter(int channels) : TypedBaseFilter<T>(2 * channels, channels) {
  // Kept for downstream filters; this filter never reads its own past.
  this->output_history = 1;
}

template <typename T>
ApplyGainFilter<T>::~ApplyGainFilter() = default;

template <typename T>
void ApplyGainFilter<T>::compute(std::int64_t size) {
  for (std::size_t k = 0; k < this->outputs.size(); ++k) {
    detail::multiply(this->inputs[2 * k + 1], this->inputs[2 * k], this->outputs[k], size);
  }
}

template class ApplyGainFilter<double>;

}  // namespace Fendle
