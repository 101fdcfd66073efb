#pragma once

#include "plugin/CompressorMeter.h"

class IControl;
class IGraphics;
class IEditorDelegate;
class IPngResources;
class PluginMeter;

// The compressor's editor: a background picture, thirteen knobs and four
// switches, each control bound to one parameter, and a gain-reduction meter
// per compressor, where EditorLayout puts them.
class CompressorEditor {
public:
  static constexpr int kFps = 25;
  // The identifiers of the module's images (plugin/resources).
  static constexpr int kBackgroundId = 101;
  static constexpr int kKnobId = 102;         // lights from the minimum to the pointer
  static constexpr int kCentredKnobId = 103;  // lights from the top centre to the pointer
  static constexpr int kSwitchId = 104;
  static constexpr int kNumChannel2Controls = 6;

  // A new editor (the caller owns it) with its 20 controls in attachment
  // order, its images read from images (decoded at once: images need not
  // outlive the call), the last two controls the meters reading `reductions`
  // (each may be null: no bar); channel 2's attack, release, threshold,
  // ratio, softness and make-up controls go to channel2Controls, in that
  // order.
  static IGraphics* Build(IEditorDelegate& plug, const IPngResources& images,
                          PluginMeter* const (&reductions)[CompressorMeter::kNumMeters],
                          IControl* (&channel2Controls)[kNumChannel2Controls]);
};
