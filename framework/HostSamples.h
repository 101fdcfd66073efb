#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

// The plug-in's 64-bit output as a host's sample type (float or double),
// whatever the plug-in format. Audio beyond the type's range (a huge input
// through the make-up gain) would reach the host as infinity, and arithmetic
// on such values can give NaN: the largest finite sample and silence are
// what the host gets instead.
class HostSamples {
public:
  template <class Sample>
  static Sample One(double v) {
    constexpr double kLargest = std::numeric_limits<Sample>::max();
    return static_cast<Sample>(std::isnan(v) ? 0.0 : std::clamp(v, -kLargest, kLargest));
  }

  // `in` and `out` are the same array or do not overlap.
  template <class Sample>
  static void Convert(const double* in, Sample* out, int frames) {
    for (int i = Vectors(in, out, frames); i < frames; ++i) {
      out[i] = One<Sample>(in[i]);
    }
  }

private:
#if defined(__SSE2__) || defined(_M_X64)
  // One(), two samples at a time: NaN masked to +0.0, then the maximum and the
  // minimum, which pick exactly what the clamp picks. The conversion to
  // float rounds as the scalar one does.
  template <class Sample>
  static __m128d Pair(__m128d v) {
    constexpr double kLargest = std::numeric_limits<Sample>::max();
    const __m128d finite = _mm_andnot_pd(_mm_cmpunord_pd(v, v), v);
    return _mm_min_pd(_mm_max_pd(finite, _mm_set1_pd(-kLargest)), _mm_set1_pd(kLargest));
  }

  static int Vectors(const double* in, float* out, int frames) {
    int i = 0;
    for (; i + 4 <= frames; i += 4) {
      const __m128 low = _mm_cvtpd_ps(Pair<float>(_mm_loadu_pd(in + i)));
      const __m128 high = _mm_cvtpd_ps(Pair<float>(_mm_loadu_pd(in + i + 2)));
      _mm_storeu_ps(out + i, _mm_movelh_ps(low, high));
    }
    return i;
  }

  static int Vectors(const double* in, double* out, int frames) {
    int i = 0;
    for (; i + 2 <= frames; i += 2) {
      _mm_storeu_pd(out + i, Pair<double>(_mm_loadu_pd(in + i)));
    }
    return i;
  }
#else
  template <class Sample>
  static int Vectors(const double*, Sample*, int) {
    return 0;
  }
#endif
};
