#include "graphics/IKnobControl.h"

IKnobControl::IKnobControl(IEditorDelegate* delegate, const IRECT& rect, int paramIdx, EDirection direction,
                           double gearing)
    : IControl(delegate, rect, paramIdx), mDirection(direction), mGearing(gearing) {}

IKnobControl::~IKnobControl() = default;

void IKnobControl::OnMouseDrag(int, int, int dX, int dY, const IMouseMod& mod) {
  const double gearing = mod.C || mod.S ? mGearing * 10.0 : mGearing;
  // Screen y grows downwards: moving up (dY < 0) over T - B < 0 raises the value.
  if (mDirection == kVertical) {
    if (mRECT.H() != 0) {
      // With H() = 50 and gearing 4, dY = -10 gives -10 / -50 / 4 = +0.05.
      mValue += static_cast<double>(dY) / static_cast<double>(mRECT.T - mRECT.B) / gearing;
    }
  } else if (mRECT.W() != 0) {
    mValue += static_cast<double>(dX) / static_cast<double>(mRECT.W()) / gearing;
  }
  SetDirty();
}
