#pragma once

namespace Fendle {

// The widest vector instructions the element-wise kernels use: the
// baseline (SSE2 on x86) or AVX2, where the processor has it and the
// operating system saves its registers.
enum class SimdLevel { baseline, avx2 };

// What this machine runs, found once.
SimdLevel machine_simd_level();

// What the kernels use now: the machine's level unless a test forced one.
SimdLevel simd_level();

// For tests, which check every form on one machine: the kernels use `level`
// from now on. Answers false, changing nothing, above the machine's level.
bool force_simd_level(SimdLevel level);

}  // namespace Fendle
