#pragma once

#include <cstdint>

#include "dsp/TypedBaseFilter.h"

namespace Fendle {

// Sum and difference of two channels, unscaled: left/right becomes middle/side,
// and middle/side becomes left/right doubled.
template <typename T>
class MiddleSideFilter : public TypedBaseFilter<T> {
public:
  MiddleSideFilter();
  ~MiddleSideFilter() override;

protected:
  void compute(std::int64_t size) override;
};

}  // namespace Fendle
