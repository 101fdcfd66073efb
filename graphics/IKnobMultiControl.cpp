#include "graphics/IKnobMultiControl.h"

#include "graphics/IBitmapControl.h"
#include "graphics/IGraphics.h"

IKnobMultiControl::IKnobMultiControl(IEditorDelegate* delegate, int x, int y, int paramIdx, const IBitmap& bitmap,
                                     EDirection direction, double gearing)
    : IKnobControl(delegate, IRECT(x, y, x + bitmap.FrameW(), y + bitmap.FrameH()), paramIdx, direction, gearing),
      mBitmap(bitmap) {}

IKnobMultiControl::~IKnobMultiControl() = default;

bool IKnobMultiControl::Draw(IGraphics& graphics) {
  return graphics.DrawBitmap(mBitmap, mRECT, IBitmapControl::FrameForValue(mValue, mBitmap.N), &mBlend);
}
