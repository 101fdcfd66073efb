#pragma once

#include <cstdint>

#include "dsp/TypedBaseFilter.h"

namespace Fendle {

// Level detector: per channel, x squared through a one-pole low-pass with DC
// gain 1, in linear power units.
template <typename T>
class PowerFilter : public TypedBaseFilter<T> {
public:
  explicit PowerFilter(int channels);
  ~PowerFilter() override;

  // 0 <= m < 1, else std::out_of_range and the factor stays as it was.
  void set_memory(double m);
  double get_memory() const;

protected:
  void compute(std::int64_t size) override;

  double memory;
};

}  // namespace Fendle
