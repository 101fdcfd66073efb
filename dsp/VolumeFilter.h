#pragma once

#include <cstdint>

#include "dsp/TypedBaseFilter.h"

namespace Fendle {

// Multiplies every channel by one linear factor.
template <typename T>
class VolumeFilter : public TypedBaseFilter<T> {
public:
  explicit VolumeFilter(int channels);
  ~VolumeFilter() override;

  // Any factor: 0 mutes, a negative one inverts the polarity.
  void set_volume(double v);
  // Stores 10^(d/20).
  void set_volume_db(double d);
  double get_volume() const;

protected:
  void compute(std::int64_t size) override;

  double volume;
};

}  // namespace Fendle
