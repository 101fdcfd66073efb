#pragma once

#include <cmath>
#include <cstdint>

namespace FendleBench {

// The compressor's default two-channel path written as one loop per channel:
// power (memory factor), gain table lookup, attack/release smoother, gain
// application, make-up volume and dry/wet mix. Every operation is the one the
// filter graph performs, in the same order, so both give the same samples bit
// for bit; the loop only saves the graph's per-filter passes and buffers.
// It shows what those passes cost, not the limit: channel after channel, each
// table load sits on the smoother's chain. The limit for the plug-in is
// FusedStereoLoop (both channels' chains as one, lookups a strip ahead).
class FusedCompressorLoop {
public:
  struct Channel {
    const double* gain_table = nullptr;  // table_size entries, as the curve filter holds them
    int table_size = 0;
    double inverse_threshold = 1.0;
    double memory = 0.0;
    double attack = 1.0;
    double release = 1.0;
    double makeup = 1.0;
    double initial_gain = 0.0;  // the smoother's initial output history
  };

  Channel channels[2];
  double dry_wet = 1.0;

  // Back to the state of freshly rated filters: the power history 0.0, the
  // gain history the smoother's initial one.
  void reset() {
    for (int c = 0; c < 2; ++c) {
      power_history[c] = 0.0;
      gain_history[c] = channels[c].initial_gain;
    }
  }

  void process(const double* const* inputs, double* const* outputs, std::int64_t frames) {
    for (int c = 0; c < 2; ++c) {
      process_channel(channels[c], power_history[c], gain_history[c], inputs[c], outputs[c],
                      frames);
    }
  }

private:
  static double lookup(const Channel& ch, double power) {
    const double v = (power * ch.inverse_threshold) * 64.0;
    const int index = (v > -1.0 && v < static_cast<double>(ch.table_size)) ? static_cast<int>(v)
                                                                           : ch.table_size - 1;
    return ch.gain_table[index];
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

  double power_history[2] = {0.0, 0.0};
  double gain_history[2] = {0.0, 0.0};
};

}  // namespace FendleBench
