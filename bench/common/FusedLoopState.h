#pragma once

#include <cmath>

namespace FendleBench {

// What every fused form of the compressor's default path shares: both
// channels' settings as the filters hold them, the dry/wet mix, each
// channel's two histories (detector power and smoother gain) carried from
// block to block, and the curve filter's table lookup. Kept in one place so
// that the forms differ only in how they organise the same arithmetic.
class FusedLoopState {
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

protected:
  // A channel's factors with the complements the loops use, worked out once
  // a block.
  struct Prepared {
    const double* table;
    int table_size;
    double inverse_threshold, memory, one_minus_memory;
    double attack, one_minus_attack, release, one_minus_release, makeup, initial_gain;
  };

  static Prepared prepare(const Channel& ch) {
    return {ch.gain_table,    ch.table_size, ch.inverse_threshold, ch.memory,
            1.0 - ch.memory,  ch.attack,     1.0 - ch.attack,      ch.release,
            1.0 - ch.release, ch.makeup,     ch.initial_gain};
  }

  // The curve filter's lookup: the same products, and its range test, which
  // sends NaN and out-of-range positions to the last entry.
  static double lookup(const double* table, int table_size, double inverse_threshold,
                       double power) {
    const double v = (power * inverse_threshold) * 64.0;
    const int index =
        (v > -1.0 && v < static_cast<double>(table_size)) ? static_cast<int>(v) : table_size - 1;
    return table[index];
  }

  static double lookup(const Prepared& ch, double power) {
    return lookup(ch.table, ch.table_size, ch.inverse_threshold, power);
  }

  // The detector's step from the previous power to this sample's. Without
  // memory it has no history term at all, as the filter computes it then.
  template <bool Memoryless>
  static double detect(const Prepared& ch, double in, double power) {
    if constexpr (Memoryless) {
      return ((in * ch.one_minus_memory) * in) + 0.0;
    } else {
      const double previous = std::isfinite(power) ? power : 0.0;
      return ((in * ch.one_minus_memory) * in) + (previous * ch.memory);
    }
  }

  double power_history[2] = {0.0, 0.0};
  double gain_history[2] = {0.0, 0.0};
};

}  // namespace FendleBench
