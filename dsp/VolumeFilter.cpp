/*
 * Applies one linear gain to each channel. The setters store it and compute reads it once per
 * block, so a block is scaled by a single value throughout.
 */
#include "dsp/VolumeFilter.h"

#include "dsp/ElementKernels.h"

#include <cmath>

namespace Fendle {

template <typename T>
VolumeFilter<T>::VolumeFilter(int channels) : TypedBaseFilter<T>(channels, channels), volume(1.0) {}

template <typename T>
VolumeFilter<T>::~VolumeFilter() = default;

template <typename T>
void VolumeFilter<T>::set_volume(double v) {
  volume = v;
}

template <typename T>
void VolumeFilter<T>::set_volume_db(double d) {
  // Amplitude decibels: 0 gives 1, 20 gives 10 and -20 gives 0.1.
  volume = std::pow(10.0, d / 20.0);
}

template <typename T>
double VolumeFilter<T>::get_volume() const {
  return volume;
}

template <typename T>
void VolumeFilter<T>::compute(std::int64_t size) {
  const T v = static_cast<T>(volume);
  for (std::size_t k = 0; k < this->inputs.size(); ++k) {
    detail::scale(this->inputs[k], this->outputs[k], size, v);
  }
}

template class VolumeFilter<double>;

}  // namespace Fendle
