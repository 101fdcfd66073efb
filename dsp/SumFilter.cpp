/*
 * Mixes two input ports into one output by handing each block to an element-wise kernel; it keeps
 * no state between blocks.
 */
#include "dsp/SumFilter.h"

#include "dsp/ElementKernels.h"

namespace Fendle {

template <typename T>
SumFilter<T>::SumFilter() : TypedBaseFilter<T>(2, 1) {}

template <typename T>
SumFilter<T>::~SumFilter() = default;

template <typename T>
void SumFilter<T>::compute(std::int64_t size) {
  detail::add(this->inputs[1], this->inputs[0], this->outputs[0], size);
}

template class SumFilter<double>;

}  // namespace Fendle
