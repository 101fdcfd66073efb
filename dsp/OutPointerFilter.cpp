/*
 * Writes the blocks reaching its input ports into a caller's array, one after another, at an
 * offset kept between passes. set_pointer switches arrays and rewinds. The array is not owned, so
 * it must stay valid while passes write to it.
 */
#include "dsp/OutPointerFilter.h"

#include <algorithm>
#include <cstring>

namespace Fendle {

template <typename T>
OutPointerFilter<T>::OutPointerFilter(T* array_, int rows, std::int64_t row_length,
                                      bool interleaved_)
    : TypedBaseFilter<T>(interleaved_ ? static_cast<int>(row_length) : rows, 0),
      offset(0),
      array(array_),
      size(interleaved_ ? rows : row_length),
      channels(interleaved_ ? static_cast<int>(row_length) : rows),
      interleaved(interleaved_) {}

template <typename T>
OutPointerFilter<T>::~OutPointerFilter() = default;

template <typename T>
void OutPointerFilter<T>::set_pointer(T* array_, std::int64_t frames) {
  array = array_;
  size = frames;
  offset = 0;
}

template <typename T>
std::int64_t OutPointerFilter<T>::get_offset() const {
  return offset;
}

template <typename T>
void OutPointerFilter<T>::compute(std::int64_t frames) {
  // An empty or negative block must not move the offset backwards.
  if (frames <= 0) {
    return;
  }
  // A null array holds no frames, whatever size it was given with.
  const std::int64_t left = array != nullptr ? std::max<std::int64_t>(size - offset, 0) : 0;
  const std::int64_t m = std::min(frames, left);
  const auto ports = static_cast<std::size_t>(this->input_port_count);
  if (m > 0) {
    if (!interleaved) {
      for (std::size_t c = 0; c < ports; ++c) {
        // Rows lie size frames apart, so the size given to set_pointer must match the new array's
        // row length.
        std::memcpy(array + static_cast<std::int64_t>(c) * size + offset, this->inputs[c],
                    static_cast<std::size_t>(m) * sizeof(T));
      }
    } else {
      for (std::int64_t f = 0; f < m; ++f) {
        T* frame = array + (offset + f) * channels;
        for (std::size_t c = 0; c < ports; ++c) {
          frame[c] = this->inputs[c][f];
        }
      }
    }
  }
  // Dropped frames count too, so get_offset can exceed size.
  offset += frames;
}

template class OutPointerFilter<double>;

}  // namespace Fendle
