#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace FendleTest {

enum class SampleLayout { interleaved, channel_major };

// Noise under an envelope that decays from full scale with time constant
// `decay` frames and restarts every `period` frames, like a drum loop: the
// loud hits drive a compressor deep into gain reduction, the tails let it
// recover. The noise is drawn in storage order, so both layouts of the same
// seed hold the same values per position, not per frame.
inline std::vector<double> drum_like_signal(std::int64_t frames, int channels, unsigned seed, SampleLayout layout,
                                            std::int64_t period, double decay) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  std::vector<double> signal(static_cast<std::size_t>(frames * channels));
  for (std::size_t i = 0; i < signal.size(); ++i) {
    const auto index = static_cast<std::int64_t>(i);
    const std::int64_t frame = layout == SampleLayout::interleaved ? index / channels : index % frames;
    const double envelope = std::exp(-static_cast<double>(frame % period) / decay);
    signal[i] = envelope * noise(rng);
  }
  return signal;
}

}  // namespace FendleTest
