/*
 * Draws a knob frame with a line of text in the strip below it, and sorts mouse presses between
 * the two. The constructor fixes both rectangles, and drawing and the press handler share the text
 * one, so the strip that shows the value is also the strip that opens the prompt. The text is
 * fetched from the delegate again on every draw.
 */
#include "plugin/IKnobMultiControlText.h"

#include "framework/IEditorDelegate.h"
#include "graphics/IBitmapControl.h"
#include "graphics/IGraphics.h"

// A null unit becomes an empty string here, because a std::string must not be built from a null
// pointer.
IKnobMultiControlText::IKnobMultiControlText(IEditorDelegate* plug, const IRECT& rect, int paramIdx,
                                             const IBitmap* bitmap, const IText* text, const char* unitText)
    : IKnobControl(plug, rect, paramIdx, kVertical, 4.0),
      mTextRect(rect.L, rect.B - kTextHeight, rect.R, rect.B),
      mBitmap(bitmap ? *bitmap : IBitmap()),
      mUnit(unitText ? unitText : "") {
  if (text) {
    mText = *text;
  }
  mImageRect = IRECT(rect.L, rect.T, rect.L + mBitmap.FrameW(), rect.T + mBitmap.FrameH());
  mDisablePrompt = false;
}

IKnobMultiControlText::~IKnobMultiControlText() = default;

bool IKnobMultiControlText::Draw(IGraphics& graphics) {
  graphics.DrawBitmap(mBitmap, mImageRect, IBitmapControl::FrameForValue(mValue, mBitmap.N), &mBlend);
  const std::string text = ValueText();
  // Empty text, as without a delegate, skips the text call and counts as success.
  return text.empty() || graphics.DrawIText(mText, text.c_str(), mTextRect);
}

std::string IKnobMultiControlText::ValueText() const {
  if (!mDelegate) {
    return std::string();
  }
  // The parameter's own value, not the control's: automation and restored
  // state show without any action of the control.
  std::string text =
      IsHeld() ? mDelegate->GetParamDisplayTextFor(mParamIdx, mValue) : mDelegate->GetParamDisplayText(mParamIdx);
  // The unit never stands alone: "3.5" with "ms" gives "3.5 ms", while an empty value stays empty.
  if (!text.empty() && !mUnit.empty()) {
    text += ' ';
    text += mUnit;
  }
  return text;
}

void IKnobMultiControlText::OnMouseDown(int x, int y, const IMouseMod& mod) {
  if (!mTextRect.AllZero() && mTextRect.Contains(x, y)) {
    PromptUserInput(mTextRect);
  } else {
    // The value does not move, but it goes to the plug-in again.
    OnMouseDrag(x, y, 0, 0, mod);
  }
}
