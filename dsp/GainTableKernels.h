#pragma once

namespace Fendle::detail {

// The inner loop of a gain table rebuild: gains[i] = 2^(t·scale) with
// t = L + sqrt(L·L + softness), L = decibels[i], for i in [0, count).
// Precondition: |t·scale| <= 1000 for every entry (the exponent then stays in
// the normal range). Every kernel, and gain_entry for one entry, gives the
// same bits, within a few 1e-16 of exp2 of the same argument. The curve filter
// calls fill_gains and gain_entry; the others are there so that every kernel
// can be checked on a machine that would not select it.
void fill_gains(const double* decibels, double* gains, int count, double scale, double softness);
double gain_entry(double decibels, double scale, double softness);

void fill_gains_portable(const double* decibels, double* gains, int count, double scale,
                         double softness);
// Return false, doing nothing, where the instruction set is not available.
bool fill_gains_sse2(const double* decibels, double* gains, int count, double scale,
                     double softness);
bool fill_gains_avx2(const double* decibels, double* gains, int count, double scale,
                     double softness);

}  // namespace Fendle::detail
