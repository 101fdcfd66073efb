/*
 * Feeds a graph from a caller's array, using an offset that carries over from pass to pass. Each
 * pass copies what is left, fills the rest of the block with zeros and advances the offset;
 * set_pointer rewinds it. The array is not owned and must outlive the passes that read it.
 */
#include "dsp/InPointerFilter.h"

#include <algorithm>
#include <cstring>

namespace Fendle {

template <typename T>
InPointerFilter<T>::InPointerFilter(const T* array_, int rows, std::int64_t row_length,
                                    bool interleaved_)
    : TypedBaseFilter<T>(0, interleaved_ ? static_cast<int>(row_length) : rows),
      offset(0),
      array(array_),
      size(interleaved_ ? rows : row_length),
      channels(interleaved_ ? static_cast<int>(row_length) : rows),
      interleaved(interleaved_) {}

template <typename T>
InPointerFilter<T>::~InPointerFilter() = default;

template <typename T>
void InPointerFilter<T>::set_pointer(const T* array_, std::int64_t frames) {
  array = array_;
  size = frames;
  offset = 0;
}

template <typename T>
std::int64_t InPointerFilter<T>::get_offset() const {
  return offset;
}

template <typename T>
void InPointerFilter<T>::compute(std::int64_t frames) {
  if (frames <= 0) {
    return;
  }
  // A null array holds no frames, whatever size it was given with.
  const std::int64_t left = array != nullptr ? std::max<std::int64_t>(size - offset, 0) : 0;
  const std::int64_t m = std::min(frames, left);
  const auto ports = static_cast<std::size_t>(this->output_port_count);
  if (m > 0) {
    if (!interleaved) {
      for (std::size_t c = 0; c < ports; ++c) {
        // Channel c starts at c * size, so size is the row stride as well as the length.
        std::memcpy(this->outputs[c], array + static_cast<std::int64_t>(c) * size + offset,
                    static_cast<std::size_t>(m) * sizeof(T));
      }
    } else {
      for (std::int64_t f = 0; f < m; ++f) {
        const T* frame = array + (offset + f) * channels;
        for (std::size_t c = 0; c < ports; ++c) {
          this->outputs[c][f] = frame[c];
        }
      }
    }
  }
  for (std::size_t c = 0; c < ports; ++c) {
    std::fill(this->outputs[c] + m, this->outputs[c] + frames, T(0));
  }
  // Counts frames requested, not copied: with size 100 and offset 96, a pass of 8 copies 4, zeroes
  // 4 and leaves 104, which the next pass clamps to nothing left.
  offset += frames;
}

template class InPointerFilter<double>;

}  // namespace Fendle
