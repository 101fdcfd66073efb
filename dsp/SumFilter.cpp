/*
 * Mixes two input ports into one output, sample by sample and without scaling, so the sum can
 * exceed the range of either input.
 */
#include "dsp/SumFilter.h"

namespace Fendle {

template <typename T>
SumFilter<T>::SumFilter() : TypedBaseFilter<T>(2, 1) {}

template <typename T>
SumFilter<T>::~SumFilter() = default;

template <typename T>
void SumFilter<T>::compute(std::int64_t size) {
  const T* a = this->inputs[0];
  const T* b = this->inputs[1];
  T* y = this->outputs[0];
  for (std::int64_t n = 0; n < size; ++n) {
    y[n] = b[n] + a[n];
  }
}

template class SumFilter<double>;

}  // namespace Fendle
