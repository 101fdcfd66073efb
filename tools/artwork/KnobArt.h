#pragma once
#include <cairo.h>

namespace artwork {

class Canvas;

// Where a knob's ring of lights starts: at the minimum (a level, a time), or
// at the top centre for a knob whose middle is neutral (the dry/wet mix).
enum class LightOrigin { Minimum, Centre };

// A knob filmstrip: 43 frames of 43 x 43 stacked from the top, frame 0 at
// the minimum (pointer at about seven o'clock), the last at the maximum
// (about five o'clock). A dark knob with a grey cap and a white pointer,
// ringed by small lights lit from the origin to the pointer.
class KnobArt {
public:
  explicit KnobArt(LightOrigin origin) : mOrigin(origin) {}

  // Draws every frame onto a 43 x 1849 canvas.
  void Draw(Canvas& strip) const;

  // How brightly light `led` (0 = at the minimum) shows at `position`
  // (0 = minimum, 1 = maximum), in [0, 1]. The light nearest the pointer
  // is dimmed by how far the pointer has reached into it, so the ring moves
  // smoothly through the frames.
  double LightLevel(int led, double position) const;

private:
  void DrawFrame(cairo_t* cr, double position) const;
  void DrawLights(cairo_t* cr, double position) const;

  LightOrigin mOrigin;
};

}  // namespace artwork
