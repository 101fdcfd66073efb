/*
 * A click writes the next position into mValue and calls SetDirty(); a double click takes the same
 * path, and the wheel leaves the value alone.
 */
#include "graphics/ISwitchControl.h"

ISwitchControl::ISwitchControl(IEditorDelegate* delegate, int x, int y, int paramIdx, const IBitmap& bitmap,
                               IChannelBlend blend)
    : IBitmapControl(delegate, x, y, paramIdx, bitmap, blend) {}

ISwitchControl::~ISwitchControl() = default;

void ISwitchControl::OnMouseDown(int, int, const IMouseMod&) {
  if (mBitmap.N > 1) {
    mValue += 1.0 / static_cast<double>(mBitmap.N - 1);
  } else {
    // Without a second frame there is no 1 / (N - 1) to step by.
    mValue += 1.0;
  }
  // Steps of 1 / (N - 1) may land a rounding error above 1 on the last frame.
  if (mValue > 1.0 + 1e-9) {
    mValue = 0.0;
  }
  SetDirty();
}

void ISwitchControl::OnMouseDblClick(int x, int y, const IMouseMod& mod) { OnMouseDown(x, y, mod); }

void ISwitchControl::OnMouseWheel(int, int, const IMouseMod&, double) {}
