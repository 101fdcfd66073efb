#include "graphics/IGraphics.h"

#include "framework/IEditorDelegate.h"
#include "graphics/ArtworkScale.h"
#include "graphics/BitmapCache.h"
#include "graphics/BitmapResampler.h"
#include "graphics/Font.h"
#include "graphics/IBitmapControl.h"
#include "graphics/IControl.h"
#include "graphics/IPngResources.h"

#include <algorithm>
#include <cmath>

namespace {

// Larger sides are cut to this and negative ones become 0, with which EnsureBuffer allocates
// nothing.
constexpr int kMaxSide = 16384;

int LimitSide(int side) { return std::clamp(side, 0, kMaxSide); }

// Never an image bigger than the compositor takes: a scaled image of a
// large 1x image stays within the limit.
bool FitsScale(const IBitmap& bitmap, float scale) {
  return ArtworkScale::Scaled(bitmap.W, scale) <= BitmapImage::kMaxSide &&
         ArtworkScale::Scaled(bitmap.H, scale) <= BitmapImage::kMaxSide;
}

}  // namespace

const Font* IGraphics::FontFor(const IText& text) const {
  const int height = std::max(1, ToDevice(text.mSize));
  if (!text.mCached || text.mCachedHeight != height) {
    text.mCached = Font::Get(text.mFont, height, text.mStyle == IText::kStyleBold, text.mStyle == IText::kStyleItalic,
                             text.mQuality != IText::kQualityNonAntiAliased);
    text.mCachedHeight = height;
  }
  return text.mCached;
}

IGraphics::IGraphics(IEditorDelegate& delegate, int width, int height, int fps)
    : mDelegate(delegate), mWidth(LimitSide(width)), mHeight(LimitSide(height)), mFPS(std::max(1, fps)) {}

IGraphics::~IGraphics() = default;

IBitmap IGraphics::LoadBitmap(const IPngResources& resources, int id, int nFrames, bool framesAreHorizontal) {
  // The artwork of the other scales comes from the same resources.
  mResources = &resources;
  const ResourceBytes png = resources.FindPng(id);
  return LoadBitmap(id, png.data, png.size, nFrames, framesAreHorizontal);
}

IBitmap IGraphics::LoadBitmap(int id, const unsigned char* png, std::size_t size, int nFrames,
                              bool framesAreHorizontal) {
  IBitmap bitmap;
  bitmap.mData = BitmapCache::Instance().FindOrDecode(id, png, size);
  bitmap.mID = id;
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
  // First in the list means painted first and hit last. It also moves the controls already added
  // up by one, so indices AddControl returned earlier no longer fit.
  mControls.insert(mControls.begin(), std::move(background));
}

int IGraphics::AddControl(IControl* control) {
  // Owned before the list grows, so the control is deleted if push_back throws. The caller must
  // not delete it in either case.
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
  const BitmapImage* image = ImageFor(bitmap);
  if (!image || !mBuffer.IsAllocated()) {
    return false;
  }
  const IRECT device = ToDevice(dest);
  srcX = ToDevice(srcX);
  srcY = ToDevice(srcY);
  if (blend && blend->mMethod == IChannelBlend::kBlendCopy) {
    mBuffer.Copy(*image, device, srcX, srcY);
  } else {
    mBuffer.Blend(*image, device, srcX, srcY, (blend ? blend->mWeight : 1.0f) * mDrawWeight);
  }
  return true;
}

// The frame's place is taken from the image drawn, so that at every scale
// it lands on a frame's first row of that image; the destination stays
// within one frame.
bool IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int bmpState, const IChannelBlend* blend) {
  const BitmapImage* image = ImageFor(bitmap);
  if (!image || !mBuffer.IsAllocated()) {
    return false;
  }
  const int frames = std::max(1, bitmap.N);
  const int frameW = bitmap.mFramesAreHorizontal ? image->Width() / frames : image->Width();
  const int frameH = bitmap.mFramesAreHorizontal ? image->Height() : image->Height() / frames;
  int srcX = 0;
  int srcY = 0;
  if (frames > 1 && bmpState > 1) {
    const int span = bitmap.mFramesAreHorizontal ? image->Width() : image->Height();
    const int offset = static_cast<int>(static_cast<double>(span) * (bmpState - 1) / frames + 0.5);
    (bitmap.mFramesAreHorizontal ? srcX : srcY) = offset;
  }
  IRECT device = ToDevice(dest);
  device = device.Intersect(IRECT(device.L, device.T, device.L + frameW, device.T + frameH));
  if (blend && blend->mMethod == IChannelBlend::kBlendCopy) {
    mBuffer.Copy(*image, device, srcX, srcY);
  } else {
    mBuffer.Blend(*image, device, srcX, srcY, (blend ? blend->mWeight : 1.0f) * mDrawWeight);
  }
  return true;
}

const BitmapImage* IGraphics::ImageFor(const IBitmap& bitmap) {
  if (mScale == 1.0f || !bitmap.mData) {
    return bitmap.mData;
  }
  auto it = mScaledImages.find(bitmap.mID);
  if (it == mScaledImages.end()) {
    std::shared_ptr<const BitmapImage> image;
    if (FitsScale(bitmap, mScale)) {
      const int percent = ArtworkScale::PercentFor(mScale);
      image = percent != 0 ? FindArtwork(bitmap, percent) : nullptr;
      if (!image) {
        // No artwork for this scale: the nearest larger artwork (or the 1x
        // image) brought to the size.
        std::shared_ptr<const BitmapImage> source;
        for (int artwork : ArtworkScale::kPercents) {
          if (static_cast<float>(artwork) > mScale * 100.0f && (source = FindArtwork(bitmap, artwork))) {
            break;
          }
        }
        const BitmapImage& from = source ? *source : *bitmap.mData;
        image = BitmapResampler::Resample(from, bitmap.N, bitmap.mFramesAreHorizontal,
                                          ArtworkScale::Scaled(bitmap.FrameW(), mScale),
                                          ArtworkScale::Scaled(bitmap.FrameH(), mScale));
      }
    }
    it = mScaledImages.emplace(bitmap.mID, std::move(image)).first;
  }
  // Missing or too large at this scale: drawn as at 1x rather than not at all.
  return it->second ? it->second.get() : bitmap.mData;
}

// The artwork made for percent, from the cache or the module's resources,
// when it has the size of the 1x image at that scale.
std::shared_ptr<const BitmapImage> IGraphics::FindArtwork(const IBitmap& bitmap, int percent) const {
  if (bitmap.mID < 0 || bitmap.mID > ArtworkScale::kMaxId) {
    return nullptr;
  }
  const int id = ArtworkScale::ResourceId(bitmap.mID, percent);
  const BitmapImage* image = BitmapCache::Instance().Find(id);
  if (!image && mResources) {
    const ResourceBytes png = mResources->FindPng(id);
    image = png.data ? BitmapCache::Instance().FindOrDecode(id, png.data, png.size) : nullptr;
  }
  const float scale = static_cast<float>(percent) / 100.0f;
  const int frames = std::max(1, bitmap.N);
  const int frameW = ArtworkScale::Scaled(bitmap.FrameW(), scale);
  const int frameH = ArtworkScale::Scaled(bitmap.FrameH(), scale);
  const bool fits = image && image->Width() == (bitmap.mFramesAreHorizontal ? frameW * frames : frameW) &&
                    image->Height() == (bitmap.mFramesAreHorizontal ? frameH : frameH * frames);
  // Cached images live as long as the process: nothing to own here.
  return fits ? std::shared_ptr<const BitmapImage>(image, [](const BitmapImage*) {}) : nullptr;
}

bool IGraphics::DrawIText(const IText& text, const char* str, const IRECT& rect) {
  const Font* font = FontFor(text);
  if (!font || !mBuffer.IsAllocated()) {
    return false;
  }
  font->Draw(mBuffer, str, ToDevice(rect), text.mAlign, text.mColor, mDrawWeight);
  return true;
}

void IGraphics::FillRect(const IColor& color, const IRECT& rect) { mBuffer.Fill(ToDevice(rect), color); }

int IGraphics::ToDevice(int editorPixels) const {
  return mScale == 1.0f ? editorPixels : ArtworkScale::Scaled(editorPixels, mScale);
}

IRECT IGraphics::ToDevice(const IRECT& rect) const {
  return IRECT(ToDevice(rect.L), ToDevice(rect.T), ToDevice(rect.R), ToDevice(rect.B));
}

int IGraphics::ToEditor(int devicePixels) const {
  if (mScale == 1.0f) {
    return devicePixels;
  }
  return static_cast<int>(std::floor((static_cast<double>(devicePixels) + 0.5) / static_cast<double>(mScale)));
}

float IGraphics::SetScale(float scale) {
  scale = LimitScale(scale);
  if (scale == mScale) {
    return mScale;
  }
  mScale = scale;
  mScaledImages.clear();
  if (mBuffer.IsAllocated()) {
    mBuffer.Allocate(WindowWidth(), WindowHeight());
    DrawAll();
  }
  OnScaleChanged();
  return mScale;
}

float IGraphics::SystemScale(void*) const { return 1.0f; }

void IGraphics::OnScaleChanged() {}

void IGraphics::RequestScale(float scale) {
  if (mScaleRequest) {
    mScaleRequest(scale);
  } else {
    SetScale(scale);
  }
}

void IGraphics::EnsureBuffer() {
  if (!mBuffer.IsAllocated() && mWidth > 0 && mHeight > 0) {
    // Allocated on first drawing: an instance whose editor is never opened
    // does not pay for it.
    mBuffer.Allocate(WindowWidth(), WindowHeight());
  }
}

IRECT IGraphics::Refresh() {
  if (!mBuffer.IsAllocated()) {
    DrawAll();
    return IRECT(0, 0, WindowWidth(), WindowHeight());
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
    if (control->TakeChanges(IsHeld(*control))) {
      mDirtyRects.push_back(control->GetRECT());
    }
  }
  if (mPromptDirty) {
    mDirtyRects.push_back(mPromptRect);
    mPromptDirty = false;
  }
  for (const IRECT& r : mDirtyRects) {
    RedrawRect(r);
    total = total.Union(ToDevice(r).Intersect(IRECT(0, 0, WindowWidth(), WindowHeight())));
  }
  for (auto& control : mControls) {
    control->ClearDirty();
  }
  return total;
}

void IGraphics::DrawAll() {
  EnsureBuffer();
  for (auto& control : mControls) {
    control->TakeChanges(IsHeld(*control));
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
  const IRECT deviceClip = ToDevice(clip);
  mBuffer.SetClip(deviceClip);
  mBuffer.Fill(deviceClip, IColor(255, 0, 0, 0));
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
  // Uses the state TakeChanges recorded, as another thread may change IsGrayed at any time. The
  // weight goes back to 1 afterwards, so one control's greying doesn't reach the next.
  mDrawWeight = control.IsDrawnGrayed() ? kGrayedWeight : 1.0f;
  control.Draw(*this);
  mDrawWeight = 1.0f;
}

// In device pixels: the text's widths are the scaled font's.
void IGraphics::DrawPrompt() {
  const IRECT box = ToDevice(mPromptRect);
  mBuffer.Fill(box, mPromptText.mTextEntryBGColor);
  const Font* font = FontFor(mPromptText);
  if (!font) {
    return;
  }
  const char* text = mPrompt.Text().c_str();
  const int width = font->TextWidth(text);
  const int caretX = font->TextWidth(mPrompt.Text().substr(0, static_cast<std::size_t>(mPrompt.Caret())).c_str());
  const int pad = ToDevice(2);
  int x = box.L + (box.W() - width) / 2;
  // A text wider than the box scrolls so that the caret stays in view.
  if (width > box.W() - 2 * pad) {
    x = std::min(box.L + pad, box.R - pad - caretX);
  }
  const IRECT line(x, box.T, x + width, box.B);
  const int top = line.T + (line.H() - (font->Ascent() + font->Descent())) / 2;
  const int bottom = top + font->Ascent() + font->Descent();
  if (mPrompt.IsSelected()) {
    // A selected text shows inverted, so the user sees that typing replaces it.
    mBuffer.Fill(IRECT(x, top, x + width, bottom).Intersect(box), mPromptText.mTextEntryFGColor);
    font->Draw(mBuffer, text, line, IText::kAlignNear, mPromptText.mTextEntryBGColor, 1.0f);
    return;
  }
  font->Draw(mBuffer, text, line, IText::kAlignNear, mPromptText.mTextEntryFGColor, 1.0f);
  const int caretW = std::max(1, ToDevice(1));
  mBuffer.Fill(IRECT(x + caretX, top, x + caretX + caretW, bottom).Intersect(box), mPromptText.mTextEntryFGColor);
}

// Searches from the last control back, so the topmost one wins; a greyed control lets the mouse
// through to what lies beneath.
IControl* IGraphics::FindControl(int x, int y) const {
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it) {
    IControl* control = it->get();
    if (!control->IsGrayed() && control->IsHit(x, y)) {
      return control;
    }
  }
  return nullptr;
}

void IGraphics::Press(int deviceX, int deviceY, const IMouseMod& mod, bool doubleClick) {
  const int x = ToEditor(deviceX);
  const int y = ToEditor(deviceY);
  OnMouseOver(deviceX, deviceY);
  if (mPromptControl) {
    if (mPromptRect.Contains(x, y)) {
      return;
    }
    // A press elsewhere commits what was typed, as text fields do, and
    // then acts as a press.
    CommitPrompt();
  }
  if (mCapture) {
    // A press without a release before it: the earlier gesture is over.
    DropCapture();
    EndGesture();
  }
  IControl* control = FindControl(x, y);
  if (!control) {
    return;
  }
  if (mod.R && control->ParamIdx() >= 0) {
    mDelegate.PopupHostContextMenuForParam(control->ParamIdx(), deviceX, deviceY);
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
    control->OnMouseUp(ToEditor(x), ToEditor(y), mod);
  }
  DropCapture();
  EndGesture();
}

void IGraphics::OnMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod) {
  OnMouseOver(x, y);
  // A control greyed while held stops following the mouse.
  if (mCapture && !mCapture->IsGrayed()) {
    // Differences of the positions in editor pixels, so that a drag of many
    // small moves adds up to what one long move gives.
    const int editorX = ToEditor(x);
    const int editorY = ToEditor(y);
    mCapture->OnMouseDrag(editorX, editorY, editorX - ToEditor(x - dX), editorY - ToEditor(y - dY), mod);
  }
}

void IGraphics::OnMouseWheel(int x, int y, const IMouseMod& mod, double steps) {
  if (mPromptControl) {
    return;
  }
  if (IControl* control = FindControl(ToEditor(x), ToEditor(y))) {
    control->OnMouseWheel(ToEditor(x), ToEditor(y), mod, steps);
  }
}

void IGraphics::OnMouseOver(int x, int y) {
  mMouseInside = x >= 0 && y >= 0 && x < WindowWidth() && y < WindowHeight();
  mMouseX = x;
  mMouseY = y;
}

void IGraphics::OnMouseOut() { mMouseInside = false; }

bool IGraphics::OnHostWheel(double steps) {
  if (!mMouseInside || mPromptControl || !std::isfinite(steps) || !FindControl(ToEditor(mMouseX), ToEditor(mMouseY))) {
    return false;
  }
  OnMouseWheel(mMouseX, mMouseY, IMouseMod{}, steps);
  return true;
}

void IGraphics::SetParameterFromControl(IControl& control) {
  const int paramIdx = control.ParamIdx();
  if (paramIdx < 0) {
    return;
  }
  const double value = control.GetValue();
  // An edit during a drag, or from another control bound to the same parameter, joins the open
  // gesture. A begin/end pair of its own would end inside the outer one.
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

bool IGraphics::IsHeld(const IControl& control) const { return &control == mCapture || &control == mPromptControl; }

void IGraphics::DropCapture() {
  if (mCapture) {
    mCapture->EndHold();
    mCapture = nullptr;
  }
}

// Keeps at most one gesture open: a different parameter ends the earlier one first, the same one
// carries on.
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
    // Cleared before the delegate is called, so a call back into EndGesture finds nothing left to
    // end.
    mGestureParam = -1;
    mDelegate.EndInformHostOfParamChange(paramIdx);
  }
}

// Opens the prompt with the parameter's current display text. A prompt already open is closed
// without taking over its text.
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
    // Every key without a case of its own goes to the prompt as input, and all keys count as used
    // while it is open.
    default: mPrompt.Insert(key); break;
  }
  mPromptDirty = true;
  return true;
}

bool IGraphics::OnHostKey(int key) { return IsPrompting() && OnKeyDown(key, IMouseMod()); }

void IGraphics::CancelPrompt() {
  if (mPromptControl) {
    ClosePrompt();
  }
}

void IGraphics::OnFocusLost() {
  if (mPromptControl) {
    CommitPrompt();
  }
}

void IGraphics::EndInteraction() {
  CancelPrompt();
  DropCapture();
  EndGesture();
}

void IGraphics::CommitPrompt() {
  IControl* control = mPromptControl;
  // Enter on the text as it opened changes nothing, not even a value the
  // text shows rounded (a ratio of 2.9 reads "2").
  const std::optional<double> normalized =
      mPrompt.Changed() ? mDelegate.ParamTextToNormalized(control->ParamIdx(), mPrompt.Text()) : std::nullopt;
  ClosePrompt();
  if (normalized) {
    control->SetValueFromUserInput(*normalized);
  }
}

void IGraphics::CommitPromptText(const std::string& text) {
  if (!mPromptControl) {
    return;
  }
  mPrompt.Replace(text);
  CommitPrompt();
}

void IGraphics::ClosePrompt() {
  // The rectangle is redrawn without the box at the next refresh.
  if (mPromptControl) {
    mPromptControl->EndHold();
  }
  mPromptControl = nullptr;
  mPromptDirty = true;
}

// There is no window at this level: opening one reports failure, and closing has nothing to undo.
bool IGraphics::OpenWindow(void*, IEventLoop*) { return false; }

void IGraphics::CloseWindow() {}
