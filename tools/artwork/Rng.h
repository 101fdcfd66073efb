#pragma once
#include <cstdint>

namespace artwork {

// A small generator of our own (SplitMix64) so that the streaks come out the
// same with every compiler and standard library: std::uniform_real_distribution
// may differ between them, and the committed images must be reproducible.
class Rng {
public:
  explicit Rng(std::uint64_t seed) : mState(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [lo, hi).
  double Uniform(double lo, double hi) {
    const double unit = static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
    return lo + (hi - lo) * unit;
  }

  bool Chance(double p) { return Uniform(0.0, 1.0) < p; }

private:
  std::uint64_t mState;
};

}  // namespace artwork
