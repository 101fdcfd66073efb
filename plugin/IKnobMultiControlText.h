#pragma once

#include "graphics/IBitmap.h"
#include "graphics/IKnobControl.h"
#include "graphics/IText.h"

#include <string>

// A filmstrip knob with its parameter's value and unit written underneath.
// A press on the value text opens the editor's prompt for typing a value;
// anywhere else the knob is dragged vertically. The frame of the value is
// chosen and cut from the filmstrip as every bitmap control's is.
class IKnobMultiControlText : public IKnobControl {
public:
  // The picture is one frame at the rectangle's top-left corner, the text the
  // bottom 20 pixels over the full width; the whole rectangle takes the mouse.
  IKnobMultiControlText(IEditorDelegate* plug, const IRECT& rect, int paramIdx, const IBitmap* bitmap,
                        const IText* text, const char* unit);
  ~IKnobMultiControlText() override;

  void OnMouseDown(int x, int y, const IMouseMod& mod) override;
  bool Draw(IGraphics& graphics) override;

  // What the strip shows: the parameter's own value and the unit, or while
  // the knob is held (dragged, typed into) the knob's own value, so that
  // what the host sends back meanwhile does not make the text jump.
  std::string ValueText() const;

  const IRECT& TextRect() const { return mTextRect; }
  const IRECT& ImageRect() const { return mImageRect; }
  const std::string& Unit() const { return mUnit; }

private:
  static constexpr int kTextHeight = 20;

  IRECT mTextRect;
  IRECT mImageRect;
  IBitmap mBitmap;
  std::string mUnit;
};
