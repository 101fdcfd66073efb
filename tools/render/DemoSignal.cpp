/*
 * Synthesises a drum pattern in the constructor and hands it out in blocks afterwards. The
 * constructor walks a grid of sixteenth notes, and the voice functions add their decaying hits
 * onto one shared interleaved buffer, so overlapping hits mix. The finished mix is then scaled to
 * its peak. Read copies from that buffer and advances the frame position.
 */
#include "tools/render/DemoSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace render {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// xorshift32: the same sequence on every machine and compiler.
class Noise {
public:
  // The seed must not be zero: shifts and XORs of zero give zero, and the sequence would never
  // leave it.
  explicit Noise(std::uint32_t seed) : mState(seed) {}
  double Next() {
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    // The state runs from 1 to 2^32 - 1, so the result lies strictly between -1 and 1.
    return static_cast<double>(mState) / 2147483648.0 - 1.0;
  }

private:
  std::uint32_t mState;
};

// The two shares add up to 1; the voices multiply them by 2, so that a centred 0.5 would mean
// unity gain.
struct Pan {
  double left;
  double right;
};

void AddKick(std::vector<double>& out, std::size_t start, double gain) {
  // Multiplied before dividing, as 6 / 10 alone is 0 in integers: 26460 frames, or 0.6 s.
  const std::size_t length = DemoSignal::kSampleRate * 6 / 10;
  double phase = 0.0;
  for (std::size_t i = 0; i < length && start + i < out.size() / 2; ++i) {
    const double t = static_cast<double>(i) / DemoSignal::kSampleRate;
    const double frequency = 48.0 + 110.0 * std::exp(-t / 0.035);
    // The pitch falls from 158 Hz towards 48 Hz, so the phase is summed step by step; sin(2 pi f
    // t) with a changing f would sweep wrongly.
    phase += kTwoPi * frequency / DemoSignal::kSampleRate;
    const double v = gain * std::sin(phase) * std::exp(-t / 0.22);
    out[2 * (start + i)] += v;
    out[2 * (start + i) + 1] += v;
  }
}

// The generator is shared by reference: each hit continues the sequence, so adding or reordering
// hits changes the noise of later ones.
void AddSnare(std::vector<double>& out, std::size_t start, double gain, Noise& noise) {
  const Pan pan{0.58, 0.42};
  const std::size_t length = DemoSignal::kSampleRate * 4 / 10;
  for (std::size_t i = 0; i < length && start + i < out.size() / 2; ++i) {
    const double t = static_cast<double>(i) / DemoSignal::kSampleRate;
    const double tone = 0.35 * std::sin(kTwoPi * 185.0 * t) * std::exp(-t / 0.06);
    const double rattle = 0.65 * noise.Next() * std::exp(-t / 0.09);
    const double v = gain * (tone + rattle);
    out[2 * (start + i)] += pan.left * 2.0 * v;
    out[2 * (start + i) + 1] += pan.right * 2.0 * v;
  }
}

void AddHat(std::vector<double>& out, std::size_t start, double gain, double decay, Noise& noise) {
  const Pan pan{0.38, 0.62};
  // Eight time constants, where the envelope is down to about 0.0003: a decay of 0.018 gives 6350
  // frames.
  const std::size_t length = static_cast<std::size_t>(DemoSignal::kSampleRate * decay * 8.0);
  double previous = 0.0;
  for (std::size_t i = 0; i < length && start + i < out.size() / 2; ++i) {
    const double t = static_cast<double>(i) / DemoSignal::kSampleRate;
    // The difference of successive noise samples keeps only the top octaves.
    const double white = noise.Next();
    const double v = gain * 0.5 * (white - previous) * std::exp(-t / decay);
    previous = white;
    out[2 * (start + i)] += pan.left * 2.0 * v;
    out[2 * (start + i) + 1] += pan.right * 2.0 * v;
  }
}

}  // namespace

DemoSignal::DemoSignal() : mSamples(static_cast<std::size_t>(2 * kSampleRate * kSeconds), 0.0) {
  Noise noise(0x2545F491u);
  // 44100 / 8 drops the half and gives 5512 frames; 264600 / 5512 then makes 48 steps, which is
  // three bars.
  const std::size_t sixteenth = kSampleRate / 8;  // 120 bpm
  const std::size_t steps = mSamples.size() / 2 / sixteenth;
  for (std::size_t step = 0; step < steps; ++step) {
    const std::size_t at = step * sixteenth;
    const std::size_t inBar = step % 16;
    const std::size_t bar = step / 16;
    // Accents and ghost notes give the level changes a compressor evens out.
    if (inBar == 0 || inBar == 8) AddKick(mSamples, at, 0.95);
    if (inBar == 10 && bar % 2 == 1) AddKick(mSamples, at, 0.6);
    if (inBar == 4 || inBar == 12) AddSnare(mSamples, at, 0.55, noise);
    if (inBar == 7 || inBar == 15) AddSnare(mSamples, at, 0.12, noise);
    if (inBar % 2 == 0) AddHat(mSamples, at, inBar % 4 == 0 ? 0.3 : 0.18, 0.018, noise);
    if (inBar == 14) AddHat(mSamples, at, 0.22, 0.12, noise);
  }
  // Peak at -1 dBFS.
  double peak = 0.0;
  for (double v : mSamples) peak = std::max(peak, std::abs(v));
  if (peak > 0.0) {
    const double scale = std::pow(10.0, -1.0 / 20.0) / peak;
    for (double& v : mSamples) v *= scale;
  }
}

std::int64_t DemoSignal::Read(double* interleaved, std::int64_t maxFrames) {
  const std::size_t total = mSamples.size() / 2;
  // A negative request counts as 0. mPosition never passes total, so the subtraction cannot wrap,
  // and at the end n is 0.
  const std::size_t n =
      std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int64_t>(0, maxFrames)), total - mPosition);
  std::copy_n(mSamples.begin() + static_cast<std::ptrdiff_t>(2 * mPosition), 2 * n, interleaved);
  mPosition += n;
  return static_cast<std::int64_t>(n);
}

}  // namespace render
