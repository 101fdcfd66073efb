#pragma once

#include <cstdint>

// The deepest gain reduction in a block of linear gains, in dB: -20 log10 of
// the smallest gain. Less than kNoReductionDb reads as 0, and so do no gains
// at all: after a release the smoother can stay a few units of the last
// place below unity for good, which is no reduction a meter should show.
// NaN gains are passed over; a gain of 0 or below reads as infinitely deep.
// Allocates nothing.
inline constexpr double kNoReductionDb = 0.001;

double DeepestReductionDb(const double* gains, std::int64_t frames);
