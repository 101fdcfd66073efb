#pragma once

#include <cstdint>

#include "dsp/TypedBaseFilter.h"

namespace Fendle {

// Sink endpoint: each pass copies the block arriving at one input port per
// channel into a caller-owned array; frames past its end are dropped.
template <typename T>
class OutPointerFilter : public TypedBaseFilter<T> {
public:
  // The two counts are the rows and the row length of the array in memory order:
  // (channels, frames) when not interleaved, (frames, channels) when interleaved.
  OutPointerFilter(T* array, int rows, std::int64_t row_length, bool interleaved);
  ~OutPointerFilter() override;

  // Restarts at frame 0 of `array`; channel count and layout stay as constructed.
  void set_pointer(T* array, std::int64_t frames);

  std::int64_t get_offset() const;

protected:
  void compute(std::int64_t frames) override;

  std::int64_t offset;
  T* array;
  std::int64_t size;
  int channels;
  bool interleaved;
};

}  // namespace Fendle
