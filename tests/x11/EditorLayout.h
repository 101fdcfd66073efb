#pragma once
// Where the test hosts find the compressor editor's controls, and the
// parameters behind them; the same for the X11 and the Win32 window. The
// places come from the editor's own layout.
#include "plugin/EditorLayout.h"
#include "vst3/Types.h"

namespace windowtest {

inline constexpr int kWidth = EditorLayout::kWidth;
inline constexpr int kHeight = EditorLayout::kHeight;

inline constexpr vst3::ParamID kMiddleSide = CompressorParam::kMiddleSide;
inline constexpr vst3::ParamID kLinkChannels = CompressorParam::kLinkChannels;
inline constexpr vst3::ParamID kAttack1 = CompressorParam::kAttack1;
inline constexpr vst3::ParamID kThreshold1 = CompressorParam::kThreshold1;
inline constexpr vst3::ParamID kDryWet = CompressorParam::kDryWet;
inline constexpr double kAttackDefault = 0.30151134457776363;

// The middle of a control's picture (a knob's without its value strip).
inline constexpr int CentreX(int param) {
  const EditorLayout::Box b = EditorLayout::Bounds(EditorLayout::Of(param));
  return (b.left + b.right) / 2;
}
inline constexpr int CentreY(int param) {
  const EditorLayout::Control& c = EditorLayout::Of(param);
  const EditorLayout::Box b = EditorLayout::Bounds(c);
  const int bottom = c.kind == EditorLayout::kValueKnob ? b.bottom - EditorLayout::kValueStripHeight : b.bottom;
  return (b.top + bottom) / 2;
}

// Points of the layout: the Attack ch1 knob's picture and its value strip,
// the Middle/Side, Link and Enable Channel 2 switches, the Dry/Wet knob.
inline constexpr int kKnobX = CentreX(kAttack1);
inline constexpr int kKnobY = CentreY(kAttack1);
inline constexpr int kStripY = EditorLayout::ValueStrip(EditorLayout::Of(kAttack1)).bottom - 10;
inline constexpr int kSwitchX = CentreX(kMiddleSide);
inline constexpr int kSwitchY = CentreY(kMiddleSide);
inline constexpr int kLinkSwitchX = CentreX(kLinkChannels);
inline constexpr int kLinkSwitchY = CentreY(kLinkChannels);
inline constexpr int kChannel2SwitchX = CentreX(CompressorParam::kEnableChannel2);
inline constexpr int kChannel2SwitchY = CentreY(CompressorParam::kEnableChannel2);
inline constexpr int kDryWetX = CentreX(kDryWet);
inline constexpr int kDryWetY = CentreY(kDryWet);

}  // namespace windowtest
