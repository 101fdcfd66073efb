/*
 * Handles both directions with one sum and one difference per frame: inputs 3 and 1 give 4 and 2,
 * and a second pass gives 6 and 2.
 */
#include "dsp/MiddleSideFilter.h"

namespace Fendle {

template <typename T>
MiddleSideFilter<T>::MiddleSideFilter() : TypedBaseFilter<T>(2, 2) {}

template <typename T>
MiddleSideFilter<T>::~MiddleSideFilter() = default;

template <typename T>
void MiddleSideFilter<T>::compute(std::int64_t size) {
  const T* x0 = this->inputs[0];
  const T* x1 = this->inputs[1];
  T* y0 = this->outputs[0];
  T* y1 = this->outputs[1];
  for (std::int64_t n = 0; n < size; ++n) {
    y0[n] = x0[n] + x1[n];
    y1[n] = x0[n] - x1[n];
  }
}

template class MiddleSideFilter<double>;

}  // namespace Fendle
