#pragma once
#include "tools/render/CurvePoint.h"
#include "tools/render/LevelSummary.h"
#include "tools/render/ParameterValue.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace render {

// What one file's render did.
struct RenderResult {
  std::string input;  // "demo" for the built-in signal
  std::string output;
  std::string plot;  // empty when none was drawn
  int sampleRate = 0;
  std::int64_t frames = 0;
  double seconds = 0.0;  // wall-clock time of the whole render
  std::optional<LevelSummary> levels;
  std::vector<ParameterValue> parameters;
  std::array<std::vector<CurvePoint>, 2> curves;  // measured for a picture only

  double AudioSeconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
  double TimesRealTime() const { return seconds > 0.0 ? AudioSeconds() / seconds : 0.0; }
  // "250 times real time", "2.5 times", "0.031 times": a short file's
  // render is mostly setting up and measuring, and still shows a figure.
  std::string TimesRealTimeText() const;
};

}  // namespace render
