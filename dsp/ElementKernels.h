#pragma once

#include <cstdint>

namespace Fendle::detail {

// The element-wise loops of the mixing filters, run with the widest vector
// instructions of simd_level(). Each sample is computed with exactly the
// operations written here, in this order and without fused multiply-adds,
// so every level gives the same bits. An output may be one of the inputs,
// but no other overlap is allowed.

// y = x·v
void scale(const double* x, double* y, std::int64_t size, double v);
// y = x·g
void multiply(const double* x, const double* g, double* y, std::int64_t size);
// y = b + a
void add(const double* b, const double* a, double* y, std::int64_t size);
// sum = x0 + x1, difference = x0 − x1
void sum_difference(const double* x0, const double* x1, double* sum, double* difference,
                    std::int64_t size);
// y = (d·dry) + (w·wet)
void mix(const double* d, double dry, const double* w, double wet, double* y, std::int64_t size);
// y = ((x·f)·x) + 0: the +0 turns a product of -0.0 into +0.0.
void square(const double* x, double f, double* y, std::int64_t size);

}  // namespace Fendle::detail
