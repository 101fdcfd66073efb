#pragma once

#include <cstdint>

#include "dsp/TypedBaseFilter.h"

namespace Fendle {

// Per-channel crossfade between a processed and an unprocessed signal. Inputs
// interleave per channel: 2k is the wet signal of channel k, 2k + 1 the dry one.
template <typename T>
class DryWetFilter : public TypedBaseFilter<T> {
public:
  explicit DryWetFilter(int channels);
  ~DryWetFilter() override;

  // The wet proportion, 0 <= x <= 1; else std::out_of_range, nothing changes.
  void set_dry_wet(double x);
  double get_dry_wet() const;

protected:
  void compute(std::int64_t size) override;

  double dry_wet;
};

}  // namespace Fendle
