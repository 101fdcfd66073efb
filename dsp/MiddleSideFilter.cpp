/*
 * Passes its fixed pair of inputs through one kernel call: samples 3 and 1 become 4 and 2, and a
 * second such filter gives 6 and 2.
 */
#include "dsp/MiddleSideFilter.h"

#include "dsp/ElementKernels.h"

namespace Fendle {

template <typename T>
MiddleSideFilter<T>::MiddleSideFilter() : TypedBaseFilter<T>(2, 2) {}

template <typename T>
MiddleSideFilter<T>::~MiddleSideFilter() = default;

template <typename T>
void MiddleSideFilter<T>::compute(std::int64_t size) {
  detail::sum_difference(this->inputs[0], this->inputs[1], this->outputs[0], this->outputs[1],
                         size);
}

template class MiddleSideFilter<double>;

}  // namespace Fendle
