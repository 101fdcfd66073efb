#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define FENDLE_BENCH_STEREO_STRIPS 1
#endif
#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include "bench/common/FusedLoopState.h"

namespace FendleBench {

// FusedStereoLoopAvx2 builds this loop again with AVX2 in a file of its own;
// the namespace keeps that build's inline functions apart from this one's.
#if defined(__AVX2__)
inline namespace avx2 {
#endif

// The tightest honest form of the plug-in's default path with 32-bit host
// buffers: one pass over the frames for both channels, from the host's floats
// to the host's floats, with the operations of the filter graph in the same
// order (and the adapter's NaN and range guard on the way out), so that it
// gives the plug-in's output bit for bit. SSE2, like the plug-in's baseline
// (FusedStereoLoopAvx2 is its AVX2 build), and no fused multiply-add, whose
// single rounding would change bits.
//
// Why this is the limit. The only loop-carried work is the smoother: each
// frame's gain needs the previous one through a multiply, an add and a
// select of two candidates formed side by side (their latencies add up to
// several cycles a frame). Everything
// else, the detector, the table index, the table loads and the mix, depends
// on the input only. So the loop is organised for the machine:
// - the two channels' smoothers run as one chain, channel 0 in the low lane
//   of an SSE2 register and channel 1 in the high lane: one chain a frame
//   serves both channels, with identical rounding per lane;
// - the frames go in strips; while the chain of one strip runs, the detector
//   and the table indices of the next strip are computed in the same loop,
//   and the output of the strip's previous group of four frames is mixed and
//   stored, so this independent work fills the cycles the chain leaves idle
//   and each table index is ready a strip before the step that loads it;
// - the detector's output is never negative (a square times a positive
//   factor) or is NaN, so the table index needs only its upper bound, and
//   the adapter's float range guard runs on four converted floats at once:
//   both give the same samples for every input.
// What is left is the throughput of that work beside the one chain, which
// alone takes the larger part of this loop's time when it is measured, so
// little is left to win without shortening the chain. The same arithmetic
// frame by frame (FusedStereoLoopPerFrame), each lookup on the path into its
// smoother step, is several times slower: the bench runs both on the same
// data, so the ratio is read from its report, not from here.
class FusedStereoLoop : public FusedLoopState {
public:
  void process(const float* const* inputs, float* const* outputs, std::int64_t frames) {
    if (frames <= 0) {
      return;
    }
    const bool memoryless = channels[0].memory == 0.0 && channels[1].memory == 0.0;
    std::int64_t n = 0;
#if defined(FENDLE_BENCH_STEREO_STRIPS)
    if (memoryless) {
      n = run_strips(inputs, outputs, frames);
    }
#endif
    if (memoryless) {
      run_frames<true>(inputs, outputs, n, frames);
    } else {
      run_frames<false>(inputs, outputs, n, frames);
    }
  }

private:
  // Frames a strip holds, in groups of four. The length hardly mattered
  // between 8 and 32 frames when it was chosen (at 64 and at 512 frames a
  // block); worth timing again on another machine.
  static constexpr int kStrip = 16;
  static constexpr int kGroup = 4;

  // The adapter's guard: NaN becomes silence, the rest is held in float range.
  static float host_sample(double v) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    return static_cast<float>(std::isnan(v) ? 0.0 : std::clamp(v, -kLargest, kLargest));
  }

  // The smoother's step from any history: a non-finite one reads as the value
  // a fresh filter starts from.
  static double smooth(const Prepared& ch, double gain, double target) {
    const double previous = std::isfinite(gain) ? gain : ch.initial_gain;
    const double rising = (ch.one_minus_attack * target) + (ch.attack * previous);
    const double falling = (ch.one_minus_release * target) + (ch.release * previous);
    return previous > target ? falling : rising;
  }

  // One frame of one channel in the plain form; `power` and `gain` are its
  // two histories.
  template <bool Memoryless>
  static float frame(const Prepared& ch, float sample, double& power, double& gain, double dry,
                     double wet) {
    const double in = static_cast<double>(sample);
    power = detect<Memoryless>(ch, in, power);
    gain = smooth(ch, gain, lookup(ch, power));
    return host_sample((in * dry) + (((in * gain) * ch.makeup) * wet));
  }

  // The frames from n on, one at a time: what the strips leave over, and
  // every frame of a detector with memory.
  template <bool Memoryless>
  void run_frames(const float* const* inputs, float* const* outputs, std::int64_t n,
                  std::int64_t frames) {
    const Prepared a = prepare(channels[0]);
    const Prepared b = prepare(channels[1]);
    const double wet = dry_wet;
    const double dry = 1.0 - wet;
    for (; n < frames; ++n) {
      outputs[0][n] =
          frame<Memoryless>(a, inputs[0][n], power_history[0], gain_history[0], dry, wet);
      outputs[1][n] =
          frame<Memoryless>(b, inputs[1][n], power_history[1], gain_history[1], dry, wet);
    }
  }

#if defined(FENDLE_BENCH_STEREO_STRIPS)
  // Both channels' constants, channel 0 in the low lane.
  struct Lanes {
    __m128d attack, release, one_minus_attack, one_minus_release, one_minus_memory;
    __m128d inverse_threshold, makeup, sixty_four, last_index, dry, wet, zero;
    __m128 lowest, highest;
    const double* table[2];
    Prepared plain[2];
  };

  static __m128d pair(double low, double high) { return _mm_set_pd(high, low); }

  Lanes lanes() const {
    const Prepared a = prepare(channels[0]);
    const Prepared b = prepare(channels[1]);
    const float largest = std::numeric_limits<float>::max();
    return {pair(a.attack, b.attack),
            pair(a.release, b.release),
            pair(a.one_minus_attack, b.one_minus_attack),
            pair(a.one_minus_release, b.one_minus_release),
            pair(a.one_minus_memory, b.one_minus_memory),
            pair(a.inverse_threshold, b.inverse_threshold),
            pair(a.makeup, b.makeup),
            _mm_set1_pd(64.0),
            pair(a.table_size - 1, b.table_size - 1),
            _mm_set1_pd(1.0 - dry_wet),
            _mm_set1_pd(dry_wet),
            _mm_setzero_pd(),
            _mm_set1_ps(-largest),
            _mm_set1_ps(largest),
            {a.table, b.table},
            {a, b}};
  }

  // Four frames of both channels as four (channel 0, channel 1) pairs.
  static void load_group(const float* x0, const float* x1, std::int64_t n, __m128d* in) {
    const __m128 a = _mm_loadu_ps(x0 + n);
    const __m128 b = _mm_loadu_ps(x1 + n);
    const __m128 low = _mm_unpacklo_ps(a, b);
    const __m128 high = _mm_unpackhi_ps(a, b);
    in[0] = _mm_cvtps_pd(low);
    in[1] = _mm_cvtps_pd(_mm_movehl_ps(low, low));
    in[2] = _mm_cvtps_pd(high);
    in[3] = _mm_cvtps_pd(_mm_movehl_ps(high, high));
  }

  // The table position of one pair: v >= 0 or NaN, so min() against the last
  // index (NaN gives the second operand) is the filter's range test.
  static __m128d position(const Lanes& l, __m128d in) {
    const __m128d power = _mm_add_pd(_mm_mul_pd(_mm_mul_pd(in, l.one_minus_memory), in), l.zero);
    return _mm_min_pd(_mm_mul_pd(_mm_mul_pd(power, l.inverse_threshold), l.sixty_four),
                      l.last_index);
  }

  // Eight table indices of a group, channel 0 first in each frame.
  static void index_group(const Lanes& l, const __m128d* in, int* index) {
    const __m128i first = _mm_unpacklo_epi64(_mm_cvttpd_epi32(position(l, in[0])),
                                             _mm_cvttpd_epi32(position(l, in[1])));
    const __m128i second = _mm_unpacklo_epi64(_mm_cvttpd_epi32(position(l, in[2])),
                                              _mm_cvttpd_epi32(position(l, in[3])));
    _mm_store_si128(reinterpret_cast<__m128i*>(index), first);
    _mm_store_si128(reinterpret_cast<__m128i*>(index + 4), second);
  }

  static __m128d targets(const Lanes& l, const int* index) {
    return _mm_loadh_pd(_mm_load_sd(l.table[0] + index[0]), l.table[1] + index[1]);
  }

  // Both candidates before a select made of bit masks: the comparison follows
  // the audio, and a branch would be mispredicted half of the time. The AVX2
  // build selects with one blend, as the plug-in does there.
  static __m128d smooth_pair(const Lanes& l, __m128d p, __m128d target) {
    const __m128d rising =
        _mm_add_pd(_mm_mul_pd(l.one_minus_attack, target), _mm_mul_pd(l.attack, p));
    const __m128d falling =
        _mm_add_pd(_mm_mul_pd(l.one_minus_release, target), _mm_mul_pd(l.release, p));
    const __m128d above = _mm_cmpgt_pd(p, target);
#if defined(__AVX2__)
    return _mm_blendv_pd(rising, falling, above);
#else
    return _mm_or_pd(_mm_and_pd(above, falling), _mm_andnot_pd(above, rising));
#endif
  }

  static bool finite_pair(__m128d p) {
    return _mm_movemask_pd(_mm_cmpeq_pd(_mm_sub_pd(p, p), _mm_setzero_pd())) == 3;
  }

  // A group whose steps met a non-finite history again, channel by channel in
  // the plain form.
  static __m128d smooth_group_plain(const Lanes& l, __m128d start, const int* index,
                                    __m128d* gain) {
    double p[2] = {_mm_cvtsd_f64(start), _mm_cvtsd_f64(_mm_unpackhi_pd(start, start))};
    for (int u = 0; u < kGroup; ++u) {
      for (int c = 0; c < 2; ++c) {
        p[c] = smooth(l.plain[c], p[c], l.table[c][index[2 * u + c]]);
      }
      gain[u] = pair(p[0], p[1]);
    }
    return gain[kGroup - 1];
  }

  static __m128d mix(const Lanes& l, __m128d in, __m128d gain) {
    return _mm_add_pd(_mm_mul_pd(in, l.dry),
                      _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(in, gain), l.makeup), l.wet));
  }

  // The adapter's guard after the conversion: clamping a double and then
  // converting it gives what converting and then clamping the float gives.
  static __m128 guard(const Lanes& l, __m128 f) {
    f = _mm_and_ps(f, _mm_cmpord_ps(f, f));
    return _mm_min_ps(_mm_max_ps(f, l.lowest), l.highest);
  }

  static void store_group(const Lanes& l, const __m128d* in, const __m128d* gain, float* y0,
                          float* y1, std::int64_t n) {
    const __m128 first = guard(l, _mm_movelh_ps(_mm_cvtpd_ps(mix(l, in[0], gain[0])),
                                                _mm_cvtpd_ps(mix(l, in[1], gain[1]))));
    const __m128 second = guard(l, _mm_movelh_ps(_mm_cvtpd_ps(mix(l, in[2], gain[2])),
                                                 _mm_cvtpd_ps(mix(l, in[3], gain[3]))));
    _mm_storeu_ps(y0 + n, _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_ps(y1 + n, _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
  }

  // Inputs and table indices of one strip, ready before its chain runs.
  struct Strip {
    alignas(16) __m128d in[kStrip];
    alignas(16) int index[2 * kStrip];
  };

  static void prepare_group(const Lanes& l, const float* const* inputs, std::int64_t n,
                            Strip& strip, int j) {
    load_group(inputs[0], inputs[1], n + j, strip.in + j);
    index_group(l, strip.in + j, strip.index + 2 * j);
  }

  // Whole strips; returns the frames done.
  std::int64_t run_strips(const float* const* inputs, float* const* outputs, std::int64_t frames) {
    const std::int64_t strips = frames / kStrip;
    if (strips == 0) {
      return 0;
    }
    const Lanes l = lanes();
    Strip strip[2];
    alignas(16) __m128d gain[kStrip];
    for (int j = 0; j < kStrip; j += kGroup) {
      prepare_group(l, inputs, 0, strip[0], j);
    }
    __m128d p = pair(gain_history[0], gain_history[1]);
    for (std::int64_t s = 0; s < strips; ++s) {
      Strip& current = strip[s & 1];
      Strip& next = strip[(s + 1) & 1];
      const std::int64_t at = s * kStrip;
      const bool more = s + 1 < strips;
      for (int j = 0; j < kStrip; j += kGroup) {
        const __m128d start = p;
        for (int u = 0; u < kGroup; ++u) {
          p = smooth_pair(l, p, targets(l, current.index + 2 * (j + u)));
          gain[j + u] = p;
        }
        if (!finite_pair(p)) {
          p = smooth_group_plain(l, start, current.index + 2 * j, gain + j);
        }
        if (j > 0) {
          store_group(l, current.in + j - kGroup, gain + j - kGroup, outputs[0], outputs[1],
                      at + j - kGroup);
        }
        if (more) {
          prepare_group(l, inputs, at + kStrip, next, j);
        }
      }
      store_group(l, current.in + kStrip - kGroup, gain + kStrip - kGroup, outputs[0], outputs[1],
                  at + kStrip - kGroup);
    }
    const std::int64_t done = strips * kStrip;
    // The detector's last output, as its history would hold it.
    for (int c = 0; c < 2; ++c) {
      const double in = static_cast<double>(inputs[c][done - 1]);
      power_history[c] = detect<true>(l.plain[c], in, 0.0);
    }
    gain_history[0] = _mm_cvtsd_f64(p);
    gain_history[1] = _mm_cvtsd_f64(_mm_unpackhi_pd(p, p));
    return done;
  }
#endif
};

#if defined(__AVX2__)
}  // namespace avx2
#endif

}  // namespace FendleBench
