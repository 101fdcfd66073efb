#include "plugin/IKnobMultiControlText.h"

#include "framework/IEditorDelegate.h"
#include "graphics/IGraphics.h"

#include <algorithm>

IKnobMultiControlText::IKnobMultiControlText(IEditorDelegate* plug, const IRECT& rect, int paramIdx,
                                             const IBitmap* bitmap, const IText* text, const char* unitText)
    : IKnobControl(plug, rect, paramIdx, kVertical, 4.0),
      text_rect(rect.L, rect.B - kTextHeight, rect.R, rect.B),
      filmstrip(bitmap ? *bitmap : IBitmap()),
      unit(unitText ? unitText : "") {
  if (text) {
    mText = *text;
  }
  const int frames = std::max(1, filmstrip.N);
  image_rect = IRECT(rect.L, rect.T, rect.L + filmstrip.W, rect.T + filmstrip.H / frames);
  mDisablePrompt = false;
}

IKnobMultiControlText::~IKnobMultiControlText() = default;

int IKnobMultiControlText::FrameForValue(double value, int nFrames) {
  const double v = value >= 0.0 ? std::min(value, 1.0) : 0.0;  // NaN too
  return std::clamp(static_cast<int>((nFrames - 1) * v + 0.5) + 1, 1, std::max(1, nFrames));
}

void IKnobMultiControlText::SourceOffset(const IBitmap& bitmap, int frame, int& srcX, int& srcY) {
  srcX = 0;
  srcY = 0;
  if (bitmap.N < 2 || frame < 2) {
    return;
  }
  const int span = bitmap.mFramesAreHorizontal ? bitmap.W : bitmap.H;
  const int offset = static_cast<int>(static_cast<double>(span) * (frame - 1) / bitmap.N + 0.5);
  (bitmap.mFramesAreHorizontal ? srcX : srcY) = offset;
}

bool IKnobMultiControlText::Draw(IGraphics& graphics) {
  int srcX = 0;
  int srcY = 0;
  SourceOffset(filmstrip, FrameForValue(mValue, filmstrip.N), srcX, srcY);
  graphics.DrawBitmap(filmstrip, image_rect, srcX, srcY, &mBlend);
  // The parameter's own value, not the control's: automation and restored
  // state show without any action of the control.
  std::string text = mDelegate ? mDelegate->GetParamDisplayText(mParamIdx) : std::string();
  if (text.empty()) {
    return true;
  }
  if (!unit.empty()) {
    text += ' ';
    text += unit;
  }
  return graphics.DrawIText(mText, text.c_str(), text_rect);
}

void IKnobMultiControlText::OnMouseDown(int x, int y, const IMouseMod& mod) {
  if (!text_rect.AllZero() && text_rect.Contains(x, y)) {
    PromptUserInput(text_rect);
  } else {
    // The value does not move, but it goes to the plug-in again.
    OnMouseDrag(x, y, 0, 0, mod);
  }
}
