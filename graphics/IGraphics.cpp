#include "graphics/IGraphics.h"

#include "framework/IEditorDelegate.h"
#include "graphics/BitmapCache.h"
#include "graphics/Font.h"
#include "graphics/IBitmapControl.h"
#include "graphics/IControl.h"

#include <algorithm>

namespace {

constexpr int kMaxSide = 16384;

int LimitSide(int side) { return std::clamp(side, 0, kMaxSide); }

const Font* FontFor(const IText& text) {
  if (!text.mCached) {
    text.mCached = Font::Get(text.mFont, text.mSize, text.mStyle == IText::kStyleBold,
                             text.mStyle == IText::kStyleItalic, text.mQuality != IText::kQualityNonAntiAliased);
  }
  return text.mCached;
}

}  // namespace

IGraphics::IGraphics(IEditorDelegate& delegate, int width, int height, int fps)
    : mDelegate(delegate), mWidth(LimitSide(width)), mHeight(LimitSide(height)), mFPS(std::max(1, fps)) {}

IGraphics::~IGraphics() = default;

IBitmap IGraphics::LoadBitmap(int id, const unsigned char* png, std::size_t size, int nFrames,
                              bool framesAreHorizontal) {
  IBitmap bitmap;
  bitmap.mData = BitmapCache::Instance().FindOrDecode(id, png, size);
  bitmap.N = std::max(1, nFrames);
  bitmap.mFramesAreHorizontal = framesAreHorizontal;
  if (bitmap.mData) {
    bitmap.W = bitmap.mData->Width();
    bitmap.H = bitmap.mData->Height();
  }
  return bitmap;
}

void IGraphics::AttachBackground(const IBitmap& bitmap) {
  auto background =
      std::make_unique<IBitmapControl>(&mDelegate, 0, 0, -1, bitmap, IChannelBlend(IChannelBlend::kBlendCopy));
  background->SetGraphics(this);
  mControls.insert(mControls.begin(), std::move(background));
}

int IGraphics::AddControl(IControl* control) {
  std::unique_ptr<IControl> owned(control);
  mControls.push_back(std::move(owned));
  control->SetGraphics(this);
  return NControls() - 1;
}

IControl* IGraphics::GetControl(int index) const {
  return index >= 0 && index < NControls() ? mControls[static_cast<std::size_t>(index)].get() : nullptr;
}

void IGraphics::SetParamFromPlug(int paramIdx, double normalized) {
  // -1 binds the background and other controls to no parameter.
  if (paramIdx < 0) {
    return;
  }
  for (const auto& control : mControls) {
    if (control->ParamIdx() == paramIdx) {
      control->SetValueFromPlug(normalized);
    }
  }
}

bool IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int srcX, int srcY, const IChannelBlend* blend) {
  if (!bitmap.mData || !mBuffer.IsAllocated()) {
    return false;
  }
  if (blend && blend->mMethod == IChannelBlend::kBlendCopy) {
    mBuffer.Copy(*bitmap.mData, dest, srcX, srcY);
  } else {
    mBuffer.Blend(*bitmap.mData, dest, srcX, srcY, (blend ? blend->mWeight : 1.0f) * mDrawWeight);
  }
  return true;
}

bool IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int bmpState, const IChannelBlend* blend) {
  int srcX = 0;
  int srcY = 0;
  if (bitmap.N > 1 && bmpState > 1) {
    const int span = bitmap.mFramesAreHorizontal ? bitmap.W : bitmap.H;
    const int offset = static_cast<int>(static_cast<double>(span) * (bmpState - 1) / bitmap.N + 0.5);
    (bitmap.mFramesAreHorizontal ? srcX : srcY) = offset;
  }
  return DrawBitmap(bitmap, dest, srcX, srcY, blend);
}

bool IGraphics::DrawIText(const IText& text, const char* str, const IRECT& rect) {
  const Font* font = FontFor(text);
  if (!font || !mBuffer.IsAllocated()) {
    return false;
  }
  font->Draw(mBuffer, str, rect, text.mAlign, text.mColor, mDrawWeight);
  return true;
}

void IGraphics::FillRect(const IColor& color, const IRECT& rect) { mBuffer.Fill(rect, color); }

void IGraphics::EnsureBuffer() {
  if (!mBuffer.IsAllocated() && mWidth > 0 && mHeight > 0) {
    // Allocated on first drawing: an instance whose editor is never opened
    // does not pay for it.
    mBuffer.Allocate(mWidth, mHeight);
  }
}

IRECT IGraphics::Refresh() {
  if (!mBuffer.IsAllocated()) {
    DrawAll();
    return IRECT(0, 0, mWidth, mHeight);
  }
  if (mPromptControl && mPromptControl->IsGrayed()) {
    // A control greyed while its prompt is open takes no typed value either.
    ClosePrompt();
  }
  IRECT total;
  // Rectangles first, drawing after: a control drawn for a neighbour's
  // rectangle must already show its own new state.
  mDirtyRects.clear();
  for (auto& control : mControls) {
    if (control->TakeChanges()) {
      mDirtyRects.push_back(control->GetRECT());
    }
  }
  if (mPromptDirty) {
    mDirtyRects.push_back(mPromptRect);
    mPromptDirty = false;
  }
  for (const IRECT& r : mDirtyRects) {
    RedrawRect(r);
    total = total.Union(r.Intersect(IRECT(0, 0, mWidth, mHeight)));
  }
  for (auto& control : mControls) {
    control->ClearDirty();
  }
  return total;
}

void IGraphics::DrawAll() {
  EnsureBuffer();
  for (auto& control : mControls) {
    control->TakeChanges();
  }
  RedrawRect(IRECT(0, 0, mWidth, mHeight));
  for (auto& control : mControls) {
    control->ClearDirty();
  }
  mPromptDirty = false;
}

void IGraphics::RedrawRect(const IRECT& rect) {
  const IRECT clip = rect.Intersect(IRECT(0, 0, mWidth, mHeight));
  if (clip.Empty() || !mBuffer.IsAllocated()) {
    return;
  }
  mBuffer.SetClip(clip);
  mBuffer.Fill(clip, IColor(255, 0, 0, 0));
  for (auto& control : mControls) {
    if (control->GetRECT().Intersects(clip)) {
      DrawControl(*control);
    }
  }
  if (mPromptControl && mPromptRect.Intersects(clip)) {
    DrawPrompt();
  }
  mBuffer.SetClip(IRECT());
}

void IGraphics::DrawControl(IControl& control) {
  mDrawWeight = control.IsDrawnGrayed() ? kGrayedWeight : 1.0f;
  control.Draw(*this);
  mDrawWeight = 1.0f;
}

void IGraphics::DrawPrompt() {
  FillRect(mPromptText.mTextEntryBGColor, mPromptRect);
  const Font* font = FontFor(mPromptText);
  if (!font) {
    return;
  }
  const char* text = mPrompt.Text().c_str();
  const int width = font->TextWidth(text);
  const int caretX = font->TextWidth(mPrompt.Text().substr(0, static_cast<std::size_t>(mPrompt.Caret())).c_str());
  constexpr int kPad = 2;
  int x = mPromptRect.L + (mPromptRect.W() - width) / 2;
  // A text wider than the box scrolls so that the caret stays in view.
  if (width > mPromptRect.W() - 2 * kPad) {
    x = std::min(mPromptRect.L + kPad, mPromptRect.R - kPad - caretX);
  }
  const IRECT line(x, mPromptRect.T, x + width, mPromptRect.B);
  const int top = line.T + (line.H() - (font->Ascent() + font->Descent())) / 2;
  const int bottom = top + font->Ascent() + font->Descent();
  if (mPrompt.IsSelected()) {
    // A selected text shows inverted, so the user sees that typing replaces it.
    FillRect(mPromptText.mTextEntryFGColor, IRECT(x, top, x + width, bottom).Intersect(mPromptRect));
    font->Draw(mBuffer, text, line, IText::kAlignNear, mPromptText.mTextEntryBGColor, 1.0f);
    return;
  }
  font->Draw(mBuffer, text, line, IText::kAlignNear, mPromptText.mTextEntryFGColor, 1.0f);
  FillRect(mPromptText.mTextEntryFGColor, IRECT(x + caretX, top, x + caretX + 1, bottom).Intersect(mPromptRect));
}

IControl* IGraphics::FindControl(int x, int y) const {
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it) {
    IControl* control = it->get();
    if (!control->IsGrayed() && control->IsHit(x, y)) {
      return control;
    }
  }
  return nullptr;
}

void IGraphics::Press(int x, int y, const IMouseMod& mod, bool doubleClick) {
  if (mPromptControl) {
    if (mPromptRect.Contains(x, y)) {
      return;
    }
    // A press elsewhere leaves the prompt as losing focus does.
    ClosePrompt();
  }
  if (mCapture) {
    // A press without a release before it: the earlier gesture is over.
    mCapture = nullptr;
    EndGesture();
  }
  IControl* control = FindControl(x, y);
  if (!control) {
    return;
  }
  if (mod.R && control->ParamIdx() >= 0) {
    mDelegate.PopupHostContextMenuForParam(control->ParamIdx(), x, y);
    return;
  }
  mCapture = control;
  if (doubleClick) {
    control->OnMouseDblClick(x, y, mod);
  } else {
    control->OnMouseDown(x, y, mod);
  }
  if (mPromptControl == control) {
    // The press opened the prompt: no gesture, and no drag follows it.
    mCapture = nullptr;
  } else if (control->ParamIdx() >= 0) {
    StartGesture(control->ParamIdx());
  }
}

void IGraphics::OnMouseDown(int x, int y, const IMouseMod& mod) { Press(x, y, mod, false); }

void IGraphics::OnMouseDblClick(int x, int y, const IMouseMod& mod) { Press(x, y, mod, true); }

void IGraphics::OnMouseUp(int x, int y, const IMouseMod& mod) {
  if (mCapture) {
    IControl* control = mCapture;
    control->OnMouseUp(x, y, mod);
  }
  mCapture = nullptr;
  EndGesture();
}

void IGraphics::OnMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod) {
  // A control greyed while held stops following the mouse.
  if (mCapture && !mCapture->IsGrayed()) {
    mCapture->OnMouseDrag(x, y, dX, dY, mod);
  }
}

void IGraphics::OnMouseWheel(int x, int y, const IMouseMod& mod, double steps) {
  if (mPromptControl) {
    return;
  }
  if (IControl* control = FindControl(x, y)) {
    control->OnMouseWheel(x, y, mod, steps);
  }
}

void IGraphics::SetParameterFromControl(IControl& control) {
  const int paramIdx = control.ParamIdx();
  if (paramIdx < 0) {
    return;
  }
  const double value = control.GetValue();
  if (&control == mCapture || paramIdx == mGestureParam) {
    StartGesture(paramIdx);
    mDelegate.SetParameterFromGUI(paramIdx, value);
    return;
  }
  // A wheel step, a typed value: a gesture of its own.
  mDelegate.BeginInformHostOfParamChange(paramIdx);
  mDelegate.SetParameterFromGUI(paramIdx, value);
  mDelegate.EndInformHostOfParamChange(paramIdx);
}

void IGraphics::StartGesture(int paramIdx) {
  if (mGestureParam == paramIdx) {
    return;
  }
  EndGesture();
  mDelegate.BeginInformHostOfParamChange(paramIdx);
  mGestureParam = paramIdx;
}

void IGraphics::EndGesture() {
  if (mGestureParam >= 0) {
    const int paramIdx = mGestureParam;
    mGestureParam = -1;
    mDelegate.EndInformHostOfParamChange(paramIdx);
  }
}

void IGraphics::PromptUserInput(IControl& control, const IRECT& rect) {
  if (mPromptControl) {
    ClosePrompt();
  }
  mPromptControl = &control;
  mPromptRect = rect.Intersect(IRECT(0, 0, mWidth, mHeight));
  mPromptText = control.GetText();
  mPrompt.Start(mDelegate.GetParamDisplayText(control.ParamIdx()));
  mPromptDirty = true;
}

bool IGraphics::OnKeyDown(int key, const IMouseMod&) {
  if (!mPromptControl) {
    return false;
  }
  switch (key) {
    case kKeyEnter: CommitPrompt(); break;
    case kKeyEscape: ClosePrompt(); break;
    case kKeyBackspace: mPrompt.Backspace(); break;
    case kKeyDelete: mPrompt.Delete(); break;
    case kKeyLeft: mPrompt.Left(); break;
    case kKeyRight: mPrompt.Right(); break;
    case kKeyHome: mPrompt.Home(); break;
    case kKeyEnd: mPrompt.End(); break;
    default: mPrompt.Insert(key); break;
  }
  mPromptDirty = true;
  return true;
}

bool IGraphics::OnHostKey(int key) { return IsPrompting() && OnKeyDown(key, IMouseMod()); }

void IGraphics::OnFocusLost() {
  if (mPromptControl) {
    ClosePrompt();
  }
}

void IGraphics::EndInteraction() {
  OnFocusLost();
  mCapture = nullptr;
  EndGesture();
}

void IGraphics::CommitPrompt() {
  IControl* control = mPromptControl;
  double value = 0.0;
  const bool isNumber = mPrompt.Value(value);
  ClosePrompt();
  if (isNumber) {
    control->SetValueFromUserInput(mDelegate.ParamPlainToNormalized(control->ParamIdx(), value));
  }
}

void IGraphics::CommitPromptText(const std::string& text) {
  if (!mPromptControl) {
    return;
  }
  mPrompt.Start(text);
  CommitPrompt();
}

void IGraphics::ClosePrompt() {
  // The rectangle is redrawn without the box at the next refresh.
  mPromptControl = nullptr;
  mPromptDirty = true;
}

bool IGraphics::OpenWindow(void*, IEventLoop*) { return false; }

void IGraphics::CloseWindow() {}
