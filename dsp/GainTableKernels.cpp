/*
 * Turns levels into gains by raising 2 to a scaled soft-knee expression. fill_gains tries the AVX2
 * kernel, then SSE2, then the scalar loop, and a vector kernel that cannot run answers false
 * before writing anything. The vector kernels work in whole groups and pass the remainder to the
 * next narrower kernel. In place of std::exp2 they share a table of 256 fractional powers and a
 * short polynomial.
 */
#include "dsp/GainTableKernels.h"

#include <array>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define FENDLE_HAVE_SSE2 1
#endif
#if defined(FENDLE_HAVE_SSE2) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The AVX2 path needs the target attribute and CPU builtins of GCC or Clang; other compilers stop
// at SSE2.
#define FENDLE_HAVE_AVX2_DISPATCH 1
#endif

namespace Fendle::detail {

namespace {

// exp2 splits its argument y into whole 256ths of an octave, n, and a
// remainder of at most 1/512 octave: 2^y = 2^(n >> 8) · 2^((n & 255)/256) · e^z
// with |z| <= ln2/512, where the series to z^4 is exact to below 1e-16.
constexpr int kFractionBits = 8;
constexpr int kFractions = 1 << kFractionBits;
constexpr double kLn2 = 0.6931471805599453094172321214581765680755;
constexpr double kRoundMagic = 6755399441055744.0;  // 1.5 · 2^52: adding it rounds to an integer

// Entry j is 2^(j/256), so values lie in [1, 2). The table is built on the first call, and kernels
// fetch its pointer once, outside their loops.
const std::array<double, kFractions>& exp2_fractions() {
  static const std::array<double, kFractions> table = [] {
    std::array<double, kFractions> t{};
    for (int j = 0; j < kFractions; ++j) {
      t[static_cast<std::size_t>(j)] = std::exp2(j / static_cast<double>(kFractions));
    }
    return t;
  }();
  return table;
}

}  // namespace

void fill_gains_portable(const double* decibels, double* gains, int count, double scale,
                         double softness) {
  for (int i = 0; i < count; ++i) {
    const double l = decibels[i];
    // The root bends the knee: with softness 16, l = -3 gives -3 + 5 = 2 and l = 3 gives 3 + 5 =
    // 8. At scale -0.25 the gains are 2^-0.5, about 0.707, and 2^-2 = 0.25.
    gains[i] = std::exp2((l + std::sqrt(l * l + softness)) * scale);
  }
}

#if defined(FENDLE_HAVE_SSE2)

bool fill_gains_sse2(const double* decibels, double* gains, int count, double scale,
                     double softness) {
  const double* fractions = exp2_fractions().data();
  const __m128d vs = _mm_set1_pd(softness);
  const __m128d vscale = _mm_set1_pd(scale * kFractions);
  const __m128d magic = _mm_set1_pd(kRoundMagic);
  const __m128d step = _mm_set1_pd(kLn2 / kFractions);
  const __m128i low_bits = _mm_set1_epi64x(kFractions - 1);
  const __m128d c4 = _mm_set1_pd(1.0 / 24.0);
  const __m128d c3 = _mm_set1_pd(1.0 / 6.0);
  const __m128d c2 = _mm_set1_pd(0.5);
  const __m128d one = _mm_set1_pd(1.0);
  int i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m128d l = _mm_loadu_pd(decibels + i);
    const __m128d t = _mm_add_pd(l, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(l, l), vs)));
    const __m128d y = _mm_mul_pd(t, vscale);  // log2 of the gain, in 256ths of an octave
    // This sum and the subtraction of magic below must stay in this order; reassociating them
    // would cancel the rounding and leave no remainder to correct.
    const __m128d biased = _mm_add_pd(y, magic);
    const __m128d z = _mm_mul_pd(_mm_sub_pd(y, _mm_sub_pd(biased, magic)), step);
    // Horner form of 1 + z + z^2/2 + z^3/6 + z^4/24, starting from the highest power.
    __m128d p = _mm_add_pd(_mm_mul_pd(c4, z), c3);
    p = _mm_add_pd(_mm_mul_pd(p, z), c2);
    p = _mm_add_pd(_mm_mul_pd(p, z), one);
    p = _mm_add_pd(_mm_mul_pd(p, z), one);
    // The rounded integer sits in the low mantissa bits of `biased`.
    const __m128i n = _mm_sub_epi64(_mm_castpd_si128(biased), _mm_castpd_si128(magic));
    // The mask gives 0 to 255 for negative n too: n = -300 gives j = 212 and n - j = -512, which
    // is -2 octaves, and -2 + 212/256 = -300/256.
    const __m128i j = _mm_and_si128(n, low_bits);
    const __m128d f = _mm_loadh_pd(_mm_load_sd(fractions + _mm_cvtsi128_si32(j)),
                                   fractions + _mm_cvtsi128_si32(_mm_srli_si128(j, 8)));
    // (n - j)/256 whole octaves go straight into the exponent field.
    const __m128i octaves = _mm_slli_epi64(_mm_sub_epi64(n, j), 52 - kFractionBits);
    _mm_storeu_pd(gains + i, _mm_castsi128_pd(
                                 _mm_add_epi64(_mm_castpd_si128(_mm_mul_pd(f, p)), octaves)));
  }
  // At most one entry is left here, when count is odd.
  fill_gains_portable(decibels + i, gains + i, count - i, scale, softness);
  return true;
}

#else

bool fill_gains_sse2(const double*, double*, int, double, double) { return false; }

#endif

#if defined(FENDLE_HAVE_AVX2_DISPATCH)

namespace {

bool cpu_has_avx2_fma() {
  // Needed if the check runs before static constructors have set up the CPU data; otherwise it
  // does no harm.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

// The same steps as the SSE2 kernel, four entries at a time and two groups per
// iteration so that the long dependency chain of one group overlaps the next.
__attribute__((target("avx2,fma"))) void fill_gains_avx2_body(const double* decibels,
                                                               double* gains, int count,
                                                               double scale, double softness) {
  const double* fractions = exp2_fractions().data();
  const __m256d vs = _mm256_set1_pd(softness);
  const __m256d vscale = _mm256_set1_pd(scale * kFractions);
  const __m256d magic = _mm256_set1_pd(kRoundMagic);
  const __m256d step = _mm256_set1_pd(kLn2 / kFractions);
  const __m256i low_bits = _mm256_set1_epi64x(kFractions - 1);
  const __m256d c4 = _mm256_set1_pd(1.0 / 24.0);
  const __m256d c3 = _mm256_set1_pd(1.0 / 6.0);
  const __m256d c2 = _mm256_set1_pd(0.5);
  const __m256d one = _mm256_set1_pd(1.0);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256d l[2] = {_mm256_loadu_pd(decibels + i), _mm256_loadu_pd(decibels + i + 4)};
    for (int u = 0; u < 2; ++u) {
      const __m256d t = _mm256_add_pd(l[u], _mm256_sqrt_pd(_mm256_fmadd_pd(l[u], l[u], vs)));
      const __m256d y = _mm256_mul_pd(t, vscale);
      const __m256d biased = _mm256_add_pd(y, magic);
      const __m256d z = _mm256_mul_pd(_mm256_sub_pd(y, _mm256_sub_pd(biased, magic)), step);
      __m256d p = _mm256_fmadd_pd(c4, z, c3);
      p = _mm256_fmadd_pd(p, z, c2);
      p = _mm256_fmadd_pd(p, z, one);
      p = _mm256_fmadd_pd(p, z, one);
      const __m256i n = _mm256_sub_epi64(_mm256_castpd_si256(biased), _mm256_castpd_si256(magic));
      const __m256i j = _mm256_and_si256(n, low_bits);
      // The gather takes 64-bit indices, scaled by 8, the bytes in a double.
      const __m256d f = _mm256_i64gather_pd(fractions, j, 8);
      const __m256i octaves = _mm256_slli_epi64(_mm256_sub_epi64(n, j), 52 - kFractionBits);
      _mm256_storeu_pd(gains + i + 4 * u,
                       _mm256_castsi256_pd(_mm256_add_epi64(
                           _mm256_castpd_si256(_mm256_mul_pd(f, p)), octaves)));
    }
  }
  // Up to seven entries remain. For count = 15, eight are done above, six by SSE2 and one by the
  // scalar loop. The result can be ignored because this branch is compiled only where SSE2 is.
  fill_gains_sse2(decibels + i, gains + i, count - i, scale, softness);
}

}  // namespace

bool fill_gains_avx2(const double* decibels, double* gains, int count, double scale,
                     double softness) {
  // The CPU is asked once; later calls reuse the answer.
  static const bool available = cpu_has_avx2_fma();
  if (!available) {
    return false;
  }
  // Reached only after the check, since the body contains instructions that fault on a CPU without
  // them.
  fill_gains_avx2_body(decibels, gains, count, scale, softness);
  return true;
}

#else

bool fill_gains_avx2(const double*, double*, int, double, double) { return false; }

#endif

void fill_gains(const double* decibels, double* gains, int count, double scale,
                double softness) {
  if (fill_gains_avx2(decibels, gains, count, scale, softness)) {
    return;
  }
  if (fill_gains_sse2(decibels, gains, count, scale, softness)) {
    return;
  }
  fill_gains_portable(decibels, gains, count, scale, softness);
}

}  // namespace Fendle::detail
