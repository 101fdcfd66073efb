#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace FendleBench {

// Channel-major test signal: noise under an envelope that decays from full
// scale and restarts every `period` frames, like a drum loop. The loud hits
// drive a compressor deep into gain reduction, the tails let it recover.
inline std::vector<double> drum_like_signal(std::int64_t frames, int channels, unsigned seed = 1,
                                            std::int64_t period = 11025) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  std::vector<double> signal(static_cast<std::size_t>(frames * channels));
  for (int c = 0; c < channels; ++c) {
    for (std::int64_t f = 0; f < frames; ++f) {
      const double envelope = std::exp(-static_cast<double>(f % period) / 2000.0);
      signal[static_cast<std::size_t>(c * frames + f)] = envelope * noise(rng);
    }
  }
  return signal;
}

}  // namespace FendleBench
