#pragma once
#include "tools/render/AudioSource.h"

#include <vector>

namespace render {

// Six seconds of synthesised drums at 120 beats per minute, stereo at
// 44.1 kHz: kick, snare and hi-hats with sharp attacks and a wide dynamic
// range, so that a compressor has something to do. The noise comes from a
// fixed-seed generator: every run gives the same samples.
class DemoSignal final : public AudioSource {
public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kSeconds = 6;

  DemoSignal();

  int Channels() const override { return 2; }
  int SampleRate() const override { return kSampleRate; }
  std::int64_t Frames() const override { return static_cast<std::int64_t>(mSamples.size() / 2); }
  std::int64_t Read(double* interleaved, std::int64_t maxFrames) override;

private:
  std::vector<double> mSamples;  // interleaved
  std::size_t mPosition = 0;     // in frames
};

}  // namespace render
