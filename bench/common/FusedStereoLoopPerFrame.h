#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "bench/common/FusedLoopState.h"

namespace FendleBench {

// The plug-in's default path with 32-bit host buffers written frame by frame:
// both channels in one loop, each frame's detector, table lookup, smoother and
// mix in turn, giving the plug-in's output bit for bit. Each frame's table
// lookup sits on the path into its smoother step, so this form runs well
// below the machine's limit (see FusedStereoLoop); it is kept to show what
// the organisation of the same arithmetic is worth.
class FusedStereoLoopPerFrame : public FusedLoopState {
public:
  void process(const float* const* inputs, float* const* outputs, std::int64_t frames) {
    const bool memoryless = channels[0].memory == 0.0 && channels[1].memory == 0.0;
    std::int64_t n = 0;
    if (memoryless) {
      n = run<true>(inputs, outputs, 0, frames);
    }
    run<false>(inputs, outputs, n, frames);
  }

private:
  // Without a branch: the comparison follows the audio.
  static double select_falling_if_above(double previous, double input, double falling,
                                        double rising) {
#if defined(__SSE2__) || defined(_M_X64)
    const __m128d above = _mm_cmpgt_sd(_mm_set_sd(previous), _mm_set_sd(input));
    return _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(above, _mm_set_sd(falling)),
                                   _mm_andnot_pd(above, _mm_set_sd(rising))));
#else
    return previous > input ? falling : rising;
#endif
  }

  // One frame of one channel; `power` and `gain` are its two histories.
  template <bool Memoryless>
  static float frame(const Prepared& ch, float sample, double& power, double& gain, double dry,
                     double wet) {
    const double in = static_cast<double>(sample);
    power = detect<Memoryless>(ch, in, power);
    const double target = lookup(ch, power);
    const double previous_gain = Memoryless || std::isfinite(gain) ? gain : ch.initial_gain;
    const double rising = (ch.one_minus_attack * target) + (ch.attack * previous_gain);
    const double falling = (ch.one_minus_release * target) + (ch.release * previous_gain);
    gain = select_falling_if_above(previous_gain, target, falling, rising);
    return static_cast<float>((in * dry) + (((in * gain) * ch.makeup) * wet));
  }

  // The memoryless form runs while both gain histories are finite and
  // returns where it stopped; the general form takes every case from there.
  template <bool Memoryless>
  std::int64_t run(const float* const* inputs, float* const* outputs, std::int64_t n,
                   std::int64_t frames) {
    const Prepared a = prepare(channels[0]);
    const Prepared b = prepare(channels[1]);
    const double wet = dry_wet;
    const double dry = 1.0 - wet;
    const float* x0 = inputs[0];
    const float* x1 = inputs[1];
    float* y0 = outputs[0];
    float* y1 = outputs[1];
    double p0 = power_history[0], p1 = power_history[1];
    double g0 = gain_history[0], g1 = gain_history[1];
    for (; n < frames && (!Memoryless || (std::isfinite(g0) && std::isfinite(g1))); ++n) {
      y0[n] = frame<Memoryless>(a, x0[n], p0, g0, dry, wet);
      y1[n] = frame<Memoryless>(b, x1[n], p1, g1, dry, wet);
    }
    power_history[0] = p0;
    power_history[1] = p1;
    gain_history[0] = g0;
    gain_history[1] = g1;
    return n;
  }
};

}  // namespace FendleBench
