#pragma once
#include "tools/render/PlotData.h"

#include <string>

namespace render {

// Draws a render as one picture of kWidth by kHeight: each channel's input
// and output envelopes over time, the metered gain reduction over time, and
// the two measured transfer curves. cairo draws it, as PNG or SVG by the
// file's extension.
class RenderPlot {
public:
  static constexpr int kWidth = 1200;
  static constexpr int kHeight = 800;

  // True for the extensions Write understands (png, svg).
  static bool Supported(const std::string& path);
  // Through a temporary file, like every output. Throws std::runtime_error.
  static void Write(const std::string& path, const PlotData& data);
};

}  // namespace render
