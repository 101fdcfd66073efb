#pragma once

namespace Fendle::detail {

inline constexpr int kDecibelTermCount = 131072;

// 10·log10(i/64) for every gain table index i, as glibc's log10 rounds it.
// Index 0 would be minus infinity and holds 0.0, so that kernels may run over
// it (the table entry it stands for is 1.0 by definition). The bits are data
// of the repository (dsp/data/DecibelTerms.f64le) embedded at build time:
// every build reads the same terms whatever its C library, and so makes the
// same tables. Constant data: nothing to initialise, readable from any thread.
extern const double decibel_terms[kDecibelTermCount];

}  // namespace Fendle::detail
