#pragma once
#include <cstdint>

namespace render {

// One 10 ms stretch of a render, per channel: peak amplitude and mean power
// of input and output, and the metered gain reduction in dB (NaN where the
// meter does not read: input inaudible, or the plug-in still settling).
struct WindowLevels {
  std::int64_t startFrame = 0;
  std::int64_t frames = 0;
  double inPeak[2] = {};
  double outPeak[2] = {};
  double inPower[2] = {};
  double outPower[2] = {};
  double reductionDb[2] = {};
};

}  // namespace render
