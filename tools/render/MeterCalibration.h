#pragma once
#include <cstdint>

namespace render {

// What the gain-reduction meter needs to know of the plug-in, measured on a
// second instance with the render's settings (ResponseProbe): how long the
// plug-in takes from rest to settle on a steady quiet tone, and the gain it
// gives a signal far below any threshold. A meter that starts after the
// settling and leaves that gain out shows compression alone: no start-up
// fade, no make-up gain.
struct MeterCalibration {
  std::int64_t settleFrames = 0;
  double lowLevelGainDb[2] = {0.0, 0.0};  // per output channel
};

}  // namespace render
