#pragma once

#include <cstdint>

#include "dsp/TypedBaseFilter.h"

namespace Fendle {

// Adds its two inputs into its one output.
template <typename T>
class SumFilter : public TypedBaseFilter<T> {
public:
  SumFilter();
  ~SumFilter() override;

protected:
  void compute(std::int64_t size) override;
};

}  // namespace Fendle
