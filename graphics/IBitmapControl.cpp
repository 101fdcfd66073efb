/*
 * Draws the frame of a bitmap that matches the control's value, in a rectangle the size of one
 * frame.
 */
#include "graphics/IBitmapControl.h"

#include "graphics/IGraphics.h"

#include <algorithm>

IBitmapControl::IBitmapControl(IEditorDelegate* delegate, int x, int y, int paramIdx, const IBitmap& bitmap,
                               IChannelBlend blend)
    : IControl(delegate, IRECT(x, y, x + bitmap.FrameW(), y + bitmap.FrameH()), paramIdx, blend), mBitmap(bitmap) {}

IBitmapControl::~IBitmapControl() = default;

bool IBitmapControl::Draw(IGraphics& graphics) {
  return graphics.DrawBitmap(mBitmap, mRECT, FrameForValue(mValue, mBitmap.N), &mBlend);
}

int IBitmapControl::FrameForValue(double value, int nFrames) {
  if (nFrames < 2) {
    return 1;
  }
  const double v = value >= 0.0 ? std::min(value, 1.0) : 0.0;  // NaN too
  // Adding 0.5 before the truncating cast rounds: with 5 frames, 0.6 gives 2.9, so 2, and frame 3.
  return std::clamp(static_cast<int>(v * (nFrames - 1) + 0.5) + 1, 1, nFrames);
}
