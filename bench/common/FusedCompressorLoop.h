#pragma once

#include <cmath>
#include <cstdint>

#include "bench/common/FusedLoopState.h"

namespace FendleBench {

// The compressor's default two-channel path written as one loop per channel:
// power (memory factor), gain table lookup, attack/release smoother, gain
// application, make-up volume and dry/wet mix. Every operation is the one the
// filter graph performs, in the same order, so both give the same samples bit
// for bit; the loop only saves the graph's per-filter passes and buffers.
// It shows what those passes cost, not the limit: channel after channel, each
// table load sits on the smoother's chain. The limit for the plug-in is
// FusedStereoLoop (both channels' chains as one, lookups a strip ahead).
class FusedCompressorLoop : public FusedLoopState {
public:
  void process(const double* const* inputs, double* const* outputs, std::int64_t frames) {
    for (int c = 0; c < 2; ++c) {
      process_channel(channels[c], power_history[c], gain_history[c], inputs[c], outputs[c],
                      frames);
    }
  }

private:
  static double lookup(const Channel& ch, double power) {
    return FusedLoopState::lookup(ch.gain_table, ch.table_size, ch.inverse_threshold, power);
  }

  void process_channel(const Channel& ch, double& power_state, double& gain_state, const double* x,
                       double* y, std::int64_t frames) const {
    const double m = ch.memory;
    const double one_minus_m = 1.0 - m;
    const double wet = dry_wet;
    const double dry = 1.0 - wet;
    double power = power_state;
    double gain = gain_state;
    std::int64_t n = 0;
    // The same split as the filters': while both histories are finite they are
    // used as they are, tested by a branch that stays off the critical path.
    for (; n < frames && std::isfinite(power) && std::isfinite(gain); ++n) {
      const double in = x[n];
      power = ((in * one_minus_m) * in) + (power * m);
      const double target = lookup(ch, power);
      const double factor = gain > target ? ch.release : ch.attack;
      gain = ((1.0 - factor) * target) + (factor * gain);
      y[n] = (in * dry) + (((in * gain) * ch.makeup) * wet);
    }
    for (; n < frames; ++n) {
      const double in = x[n];
      // A non-finite history reads as the value a fresh filter starts from.
      const double power_previous = std::isfinite(power) ? power : 0.0;
      power = ((in * one_minus_m) * in) + (power_previous * m);
      const double target = lookup(ch, power);
      const double gain_previous = std::isfinite(gain) ? gain : ch.initial_gain;
      const double factor = gain_previous > target ? ch.release : ch.attack;
      gain = ((1.0 - factor) * target) + (factor * gain_previous);
      y[n] = (in * dry) + (((in * gain) * ch.makeup) * wet);
    }
    power_state = power;
    gain_state = gain;
  }
};

}  // namespace FendleBench
