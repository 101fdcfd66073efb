#pragma once

namespace render {

// One measured point of a static transfer curve: a steady tone's RMS level
// in and out, in dBFS.
struct CurvePoint {
  double inputDb = 0.0;
  double outputDb = 0.0;
};

}  // namespace render
