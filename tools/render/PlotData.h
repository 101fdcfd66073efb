#pragma once
#include "tools/render/CurvePoint.h"
#include "tools/render/ReductionStats.h"
#include "tools/render/WindowLevels.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace render {

// Everything a picture of one render shows.
struct PlotData {
  std::string title;     // what was rendered into what
  std::string subtitle;  // the plug-in and the settings that differ from their defaults
  int sampleRate = 44100;
  std::int64_t frames = 0;
  std::vector<WindowLevels> windows;  // in time order, as EnvelopeTrack keeps them
  double meteredFromSeconds = 0.0;
  ReductionStats reduction[2];
  std::array<std::vector<CurvePoint>, 2> curves;  // compressor 1 and 2
};

}  // namespace render
