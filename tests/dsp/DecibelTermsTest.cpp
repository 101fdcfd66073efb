#include "dsp/DecibelTerms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

using Fendle::detail::decibel_terms;
using Fendle::detail::kDecibelTermCount;

// Catches a damaged or misread data file (byte order, a shifted or truncated
// run) on every platform, without relying on the C library's own rounding.
TEST(DecibelTerms, EveryTermIsTenTimesTheDecimalLogarithmOfItsIndexOverSixtyFour) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(decibel_terms[0]), 0U) << "entry 0 must be +0.0";
  EXPECT_EQ(decibel_terms[64], 0.0);
  EXPECT_EQ(decibel_terms[640], 10.0);
  EXPECT_EQ(decibel_terms[6400], 20.0);
  EXPECT_EQ(decibel_terms[64000], 30.0);
  int failures = 0;
  for (int i = 1; i < kDecibelTermCount && failures < 10; ++i) {
    const long double exact = 10.0L * std::log10(static_cast<long double>(i) / 64.0L);
    const double term = decibel_terms[i];
    // glibc's log10 is within one unit in the last place, and so is the
    // product: a few units of the term's size allow for the reference's own error.
    const long double tolerance = 4.0L * std::fabs(exact) * 0x1p-52L;
    if (std::fabs(static_cast<long double>(term) - exact) > tolerance) {
      ++failures;
      ADD_FAILURE() << "term " << i << " is " << term << ", expected about "
                    << static_cast<double>(exact);
    }
    if (i > 1 && !(term > decibel_terms[i - 1])) {
      ++failures;
      ADD_FAILURE() << "term " << i << " does not grow beyond term " << (i - 1);
    }
  }
}

// The embedded terms are the ones the library computed with glibc's log10
// before they became data, so Linux tables keep their bits. Elsewhere the
// point is that the terms are not recomputed: another C library's log10
// rounds thousands of them differently.
TEST(DecibelTerms, EmbeddedTermsAreTheBitsGlibcsLog10Gives) {
#ifndef __GLIBC__
  GTEST_SKIP() << "the committed terms are glibc's; this C library rounds log10 its own way";
#else
  int differing = 0;
  for (int i = 1; i < kDecibelTermCount; ++i) {
    const double recomputed = 10.0 * std::log10(i * 0.015625);
    if (std::bit_cast<std::uint64_t>(recomputed) !=
        std::bit_cast<std::uint64_t>(decibel_terms[i])) {
      if (++differing <= 10) {
        ADD_FAILURE() << "term " << i << ": embedded " << decibel_terms[i] << ", log10 gives "
                      << recomputed;
      }
    }
  }
  EXPECT_EQ(differing, 0)
      << "this glibc's log10 differs from the committed terms; the committed ones stay the sound";
#endif
}

}  // namespace
