#pragma once

#include "plugin/FendleStereoCompressor.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <vector>

// Drives a compressor the way the framework does: values set on the
// parameter, then the handler; blocks processed with the plug-in mutex held.
struct Stereo {
  std::vector<double> left, right;
};

// A test signal that crosses every threshold of the range: a decaying
// two-tone burst over a quiet bed of pseudo-random noise, different per channel.
inline Stereo TestSignal(std::size_t frames, std::uint32_t seed = 1) {
  Stereo s{std::vector<double>(frames), std::vector<double>(frames)};
  std::uint32_t state = seed;
  auto noise = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) - 0.5;
  };
  for (std::size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / 44100.0;
    const double envelope = 0.9 * std::exp(-3.0 * std::fmod(t, 0.25) / 0.25);
    s.left[n] = envelope * std::sin(2 * std::numbers::pi * 220.0 * t) + 0.01 * noise();
    s.right[n] = 0.6 * envelope * std::sin(2 * std::numbers::pi * 331.0 * t + 0.3) + 0.02 * noise();
  }
  return s;
}

inline void Set(FendleStereoCompressor& plug, int index, double plain) {
  plug.ParamAt(index)->SetPlain(plain);
  plug.ParamChanged(index);
}

// The host's initialisation: every parameter from the default preset.
inline void Initialise(FendleStereoCompressor& plug) { plug.RestorePreset(0); }

// Processes the signal in blocks of the given sizes, cycling through them.
inline Stereo Process(FendleStereoCompressor& plug, const Stereo& in, std::vector<int> blockSizes = {256}) {
  Stereo out{std::vector<double>(in.left.size()), std::vector<double>(in.right.size())};
  std::size_t pos = 0;
  std::size_t b = 0;
  while (pos < in.left.size()) {
    const auto n =
        std::min<std::size_t>(static_cast<std::size_t>(blockSizes[b++ % blockSizes.size()]), in.left.size() - pos);
    double* inputs[2] = {const_cast<double*>(in.left.data() + pos), const_cast<double*>(in.right.data() + pos)};
    double* outputs[2] = {out.left.data() + pos, out.right.data() + pos};
    std::scoped_lock lock(plug.Mutex());
    plug.ProcessDoubles(inputs, outputs, static_cast<int>(n));
    pos += n;
  }
  return out;
}
