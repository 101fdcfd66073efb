#pragma once

#include <cstdint>

#include "dsp/TypedBaseFilter.h"

namespace Fendle {

// Multiplies each channel by its own gain signal. Inputs interleave per
// channel: 2k is the gain of channel k, 2k + 1 its audio.
template <typename T>
class ApplyGainFilter : public TypedBaseFilter<T> {
public:
  explicit ApplyGainFilter(int channels);
  ~ApplyGainFilter() override;

protected:
  void compute(std::int64_t size) override;
};

}  // namespace Fendle
