#pragma once
// What the window tests compare a real window with: the compressor's editor
// drawn offscreen in a given state, and the check that a capture shows
// exactly that. The same for the X11 and the Win32 window.
#include "vst3/IEditController.h"

#include <cstdint>
#include <vector>

namespace windowtest {

// The editor of an in-process instance in the controller's state, drawn
// offscreen at the scale, 0x00RRGGBB row after row. The text is drawn by the
// platform's own font path, as the module's is.
std::vector<std::uint32_t> OffscreenRendering(vst3::IEditController& controller, float scale = 1.0f);

// Every pixel the same; on failure, how many differ and the first of them.
// `how` names the capture in the message.
void ExpectSamePixels(const std::vector<std::uint32_t>& captured, const std::vector<std::uint32_t>& expected,
                      const char* how = "capture");

}  // namespace windowtest
