#pragma once

#include <cstdint>
#include <memory>

#include "bench/common/FusedLoopState.h"

namespace FendleBench {

// FusedStereoLoop built for processors with AVX2, as the plug-in's kernels
// are where the processor has it: the same operations (its file is compiled
// with AVX2 and without fused multiply-adds), so the same bits, in the wider
// instruction set's encoding. The settings are read at reset().
class FusedStereoLoopAvx2 {
public:
  FusedStereoLoopAvx2();
  ~FusedStereoLoopAvx2();
  FusedStereoLoopAvx2(const FusedStereoLoopAvx2&) = delete;
  FusedStereoLoopAvx2& operator=(const FusedStereoLoopAvx2&) = delete;

  // Whether this processor and its operating system run it.
  static bool Available();

  FusedLoopState::Channel channels[2];
  double dry_wet = 1.0;

  void reset();
  void process(const float* const* inputs, float* const* outputs, std::int64_t frames);

private:
  struct Loop;
  std::unique_ptr<Loop> mLoop;
};

}  // namespace FendleBench
