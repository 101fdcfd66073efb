#pragma once
#include <cairo.h>

namespace artwork {

class Canvas;

// The slide switch: two frames of 53 x 32 stacked, frame 0 off (the lever
// on the left, the slot showing red), frame 1 on (the lever on the right,
// the slot showing yellow-green).
class SwitchArt {
public:
  // Draws both frames onto a 53 x 64 canvas.
  void Draw(Canvas& strip) const;

private:
  void DrawFrame(cairo_t* cr, bool on) const;
};

}  // namespace artwork
