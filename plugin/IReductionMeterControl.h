#pragma once

#include "graphics/IMeterControl.h"

class PluginMeter;

// One compressor's gain reduction in the editor: a bar hanging from 0 dB at
// the top, read from the plug-in's meter on every refresh. Nothing is read
// without a meter (an editor built without its plug-in).
class IReductionMeterControl : public IMeterControl {
public:
  // Studio ballistics: the bar falls 20 dB a second, the mark holds a second.
  static constexpr Ballistics kBallistics{20.0, 1.0};
  // Amber on the panel's dark meter windows, the held mark paler.
  static constexpr Colors kColors{IColor(255, 242, 166, 38), IColor(255, 255, 232, 170)};

  IReductionMeterControl(IEditorDelegate* delegate, const IRECT& rect, double fullScaleDb, PluginMeter* meter);

protected:
  double ReadLevel() override;

private:
  PluginMeter* mMeter;
};
