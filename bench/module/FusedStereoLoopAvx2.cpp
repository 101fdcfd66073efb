// Compiled with AVX2 (see CMakeLists.txt).
#include "bench/common/FusedStereoLoopAvx2.h"

#include "bench/common/FusedStereoLoop.h"
#include "dsp/SimdLevel.h"

namespace FendleBench {

// Forwards to a heap-held loop: callers fill the public channels and dry_wet, call reset() to copy
// them in, then process().
struct FusedStereoLoopAvx2::Loop : FusedStereoLoop {};

FusedStereoLoopAvx2::FusedStereoLoopAvx2() : mLoop(std::make_unique<Loop>()) {}

// Defaulted here because unique_ptr needs Loop complete to delete it.
FusedStereoLoopAvx2::~FusedStereoLoopAvx2() = default;

bool FusedStereoLoopAvx2::Available() { return Fendle::machine_simd_level() == Fendle::SimdLevel::avx2; }

void FusedStereoLoopAvx2::reset() {
  // Later changes to these settings stay unheard until the next reset().
  for (int c = 0; c < 2; ++c) mLoop->channels[c] = channels[c];
  mLoop->dry_wet = dry_wet;
  mLoop->reset();
}

void FusedStereoLoopAvx2::process(const float* const* inputs, float* const* outputs, std::int64_t frames) {
  mLoop->process(inputs, outputs, frames);
}

}  // namespace FendleBench
