#pragma once
#include <cstdint>

namespace render {

// The gain reduction of one output channel as a compressor's meter shows it.
struct ReductionStats {
  double largestDb = 0.0;
  double averageDb = 0.0;
  std::int64_t windows = 0;  // 10 ms windows metered
};

}  // namespace render
