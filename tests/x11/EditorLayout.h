#pragma once
// Where the test hosts find the compressor editor's controls, and the
// parameters behind them; the same for the X11 and the Win32 window.
#include "vst3/Types.h"

namespace windowtest {

inline constexpr int kWidth = 645;
inline constexpr int kHeight = 200;

// Points of the layout: the Attack ch1 knob's picture and its value strip,
// the Middle/Side, Link and Enable Channel 2 switches, the Dry/Wet knob.
inline constexpr int kKnobX = 184;
inline constexpr int kKnobY = 47;
inline constexpr int kStripY = 80;
inline constexpr int kSwitchX = 51;
inline constexpr int kSwitchY = 52;
inline constexpr int kLinkSwitchX = 51;
inline constexpr int kLinkSwitchY = 137;
inline constexpr int kChannel2SwitchX = 120;
inline constexpr int kChannel2SwitchY = 137;
inline constexpr int kDryWetX = 598;
inline constexpr int kDryWetY = 89;
inline constexpr vst3::ParamID kMiddleSide = 0;
inline constexpr vst3::ParamID kLinkChannels = 1;
inline constexpr vst3::ParamID kAttack1 = 4;
inline constexpr vst3::ParamID kThreshold1 = 6;
inline constexpr vst3::ParamID kDryWet = 16;
inline constexpr double kAttackDefault = 0.30151134457776363;

}  // namespace windowtest
