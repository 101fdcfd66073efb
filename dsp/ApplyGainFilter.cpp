/*
 * Shapes each output sample by sample, pairing two of the 2 * channels input ports that the
 * constructor requests.
 */
#include "dsp/ApplyGainFilter.h"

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
    const T* g = this->inputs[2 * k];
    const T* x = this->inputs[2 * k + 1];
    T* y = this->outputs[k];
    for (std::int64_t n = 0; n < size; ++n) {
      // Nothing is clamped: gain 0.5 turns 0.8 into 0.4, and a NaN gain reaches the output.
      y[n] = x[n] * g[n];
    }
  }
}

template class ApplyGainFilter<double>;

}  // namespace Fendle
