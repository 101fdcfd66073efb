#pragma once

#include "graphics/IControl.h"

// A control turned by dragging: d pixels up (or right) add d / (size *
// gearing), ten times finer with Shift or Control.
class IKnobControl : public IControl {
public:
  enum EDirection { kVertical = 0, kHorizontal = 1 };

  IKnobControl(IEditorDelegate* delegate, const IRECT& rect, int paramIdx, EDirection direction = kVertical,
               double gearing = 4.0);
  ~IKnobControl() override;

  void OnMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod) override;

protected:
  EDirection mDirection;
  double mGearing;
};
