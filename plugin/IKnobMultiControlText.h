#pragma once

#include "graphics/IBitmap.h"
#include "graphics/IKnobControl.h"
#include "graphics/IText.h"

#include <string>

// A filmstrip knob with its parameter's value and unit written underneath.
// A press on the value text opens the editor's prompt for typing a value;
// anywhere else the knob is dragged vertically.
class IKnobMultiControlText : public IKnobControl {
public:
  // The picture is one frame at the rectangle's top-left corner, the text the
  // bottom 20 pixels over the full width; the whole rectangle takes the mouse.
  IKnobMultiControlText(IEditorDelegate* plug, const IRECT& rect, int paramIdx, const IBitmap* bitmap,
                        const IText* text, const char* unit);
  ~IKnobMultiControlText() override;

  void OnMouseDown(int x, int y, const IMouseMod& mod) override;
  bool Draw(IGraphics& graphics) override;

  // 1-based frame of the normalised value among nFrames.
  static int FrameForValue(double value, int nFrames);
  // Where in the filmstrip that frame starts.
  static void SourceOffset(const IBitmap& bitmap, int frame, int& srcX, int& srcY);

  const IRECT& TextRect() const { return text_rect; }
  const IRECT& ImageRect() const { return image_rect; }
  const std::string& Unit() const { return unit; }

private:
  static constexpr int kTextHeight = 20;

  IRECT text_rect;
  IRECT image_rect;
  IBitmap filmstrip;
  std::string unit;
};
