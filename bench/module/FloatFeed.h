#pragma once

#include "tests/common/DrumLikeSignal.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace FendleBench {

// The drum-like signal as 32-bit host samples, channel by channel, walked
// block by block and wrapped around, with an output array of the same size:
// a host track's audio in and out.
class FloatFeed {
public:
  explicit FloatFeed(std::int64_t frames = 44100, unsigned seed = 1)
      : mFrames(frames), mIn(2 * static_cast<std::size_t>(frames)), mOut(2 * static_cast<std::size_t>(frames)) {
    const std::vector<double> signal =
        FendleTest::drum_like_signal(frames, 2, seed, FendleTest::SampleLayout::channel_major, 11025, 2000.0);
    std::transform(signal.begin(), signal.end(), mIn.begin(), [](double v) { return static_cast<float>(v); });
  }

  void Next(std::int64_t frames, float** inputs, float** outputs) {
    if (mPosition + frames > mFrames) mPosition = 0;
    for (int c = 0; c < 2; ++c) {
      inputs[c] = mIn.data() + c * mFrames + mPosition;
      outputs[c] = mOut.data() + c * mFrames + mPosition;
    }
    mPosition += frames;
  }

private:
  std::int64_t mFrames;
  std::vector<float> mIn;
  std::vector<float> mOut;
  std::int64_t mPosition = 0;
};

}  // namespace FendleBench
