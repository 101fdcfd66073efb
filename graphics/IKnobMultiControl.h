#pragma once

#include "graphics/IBitmap.h"
#include "graphics/IKnobControl.h"

// A filmstrip knob at a point: the frame of the value, alpha-blended.
class IKnobMultiControl : public IKnobControl {
public:
  IKnobMultiControl(IEditorDelegate* delegate, int x, int y, int paramIdx, const IBitmap& bitmap,
                    EDirection direction = kVertical, double gearing = 4.0);
  ~IKnobMultiControl() override;

  bool Draw(IGraphics& graphics) override;

protected:
  IBitmap mBitmap;
};
