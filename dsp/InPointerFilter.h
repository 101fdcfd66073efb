#pragma once

#include <cstdint>

#include "dsp/TypedBaseFilter.h"

namespace Fendle {

// Source endpoint: each pass copies the next block of frames of a caller-owned
// array into one output port per channel; frames past the end read as 0.0.
template <typename T>
class InPointerFilter : public TypedBaseFilter<T> {
public:
  // The two counts are the rows and the row length of the array in memory order:
  // (channels, frames) when not interleaved, (frames, channels) when interleaved.
  InPointerFilter(const T* array, int rows, std::int64_t row_length, bool interleaved);
  ~InPointerFilter() override;

  // Restarts at frame 0 of `array`; channel count and layout stay as constructed.
  void set_pointer(const T* array, std::int64_t frames);

  std::int64_t get_offset() const;

protected:
  void compute(std::int64_t frames) override;

  std::int64_t offset;
  const T* array;
  std::int64_t size;
  int channels;
  bool interleaved;
};

}  // namespace Fendle
