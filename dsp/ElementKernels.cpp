/*
 * Runs sample-by-sample arithmetic over arrays of doubles. Each public function hands its
 * arguments to run, which asks simd_level() on every call and takes either the AVX2 build of the
 * loop or the baseline one. Both are built from the same kernel struct, so a change to a loop
 * reaches both paths. A size of zero or less writes nothing.
 */
#include "dsp/ElementKernels.h"

#include "dsp/SimdLevel.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The target and flatten attributes below are GNU extensions and AVX2 is x86 only; elsewhere run
// contains just the baseline call.
#define FENDLE_KERNELS_AVX2 1
#endif

namespace Fendle::detail {

namespace {

// Each loop is written once; the compiler vectorises it for the baseline and,
// inlined into run_avx2, for AVX2.
struct Scale {
  static void run(const double* x, double* y, std::int64_t size, double v) {
    for (std::int64_t n = 0; n < size; ++n) {
      y[n] = x[n] * v;
    }
  }
};

struct Multiply {
  static void run(const double* x, const double* g, double* y, std::int64_t size) {
    for (std::int64_t n = 0; n < size; ++n) {
      y[n] = x[n] * g[n];
    }
  }
};

struct Add {
  static void run(const double* b, const double* a, double* y, std::int64_t size) {
    for (std::int64_t n = 0; n < size; ++n) {
      y[n] = b[n] + a[n];
    }
  }
};

struct SumDifference {
  static void run(const double* x0, const double* x1, double* sum, double* difference,
                  std::int64_t size) {
    for (std::int64_t n = 0; n < size; ++n) {
      sum[n] = x0[n] + x1[n];
      difference[n] = x0[n] - x1[n];
    }
  }
};

struct Mix {
  static void run(const double* d, double dry, const double* w, double wet, double* y,
                  std::int64_t size) {
    for (std::int64_t n = 0; n < size; ++n) {
      y[n] = (d[n] * dry) + (w[n] * wet);
    }
  }
};

struct Square {
  static void run(const double* x, double f, double* y, std::int64_t size) {
    for (std::int64_t n = 0; n < size; ++n) {
      // Multiplying by f first keeps the intermediate small: x = 1e200 with f = 1e-200 gives about
      // 1e200, where x·x would already be infinite.
      y[n] = ((x[n] * f) * x[n]) + 0.0;
    }
  }
};

#if defined(FENDLE_KERNELS_AVX2)
// The target enables AVX2 without FMA, so the products and sums round as
// the baseline's do, four samples at a time instead of two.
template <class Kernel, class... Args>
[[gnu::target("avx2"), gnu::flatten]] void run_avx2(Args... args) {
  // The target covers this function alone, so the kernel must be inlined here; as a separate call
  // it would run the baseline code.
  Kernel::run(args...);
}
#endif

template <class Kernel, class... Args>
void run(Args... args) {
#if defined(FENDLE_KERNELS_AVX2)
  // This test must come before the call, since AVX2 instructions fault on a processor that lacks
  // them.
  if (simd_level() == SimdLevel::avx2) {
    run_avx2<Kernel>(args...);
    return;
  }
#endif
  Kernel::run(args...);
}

}  // namespace

void scale(const double* x, double* y, std::int64_t size, double v) { run<Scale>(x, y, size, v); }

void multiply(const double* x, const double* g, double* y, std::int64_t size) {
  run<Multiply>(x, g, y, size);
}

void add(const double* b, const double* a, double* y, std::int64_t size) {
  run<Add>(b, a, y, size);
}

void sum_difference(const double* x0, const double* x1, double* sum, double* difference,
                    std::int64_t size) {
  run<SumDifference>(x0, x1, sum, difference, size);
}

void mix(const double* d, double dry, const double* w, double wet, double* y, std::int64_t size) {
  run<Mix>(d, dry, w, wet, y, size);
}

void square(const double* x, double f, double* y, std::int64_t size) { run<Square>(x, f, y, size); }

}  // namespace Fendle::detail
