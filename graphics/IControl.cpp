/*
 * Keeps a control's value between 0 and 1 and carries it both ways between editor and plug-in.
 * Edits change mValue and call SetDirty, which passes them on through mGraphics. Values from the
 * plug-in wait in atomics until TakeChanges, run by IGraphics before drawing, takes them over,
 * unless the control is held.
 */
#include "graphics/IControl.h"

#include "framework/IEditorDelegate.h"
#include "graphics/IGraphics.h"

#include <algorithm>
#include <cmath>
#include <utility>

IControl::IControl(IEditorDelegate* delegate, const IRECT& rect, int paramIdx, IChannelBlend blend)
    : mDelegate(delegate), mRECT(rect), mTargetRECT(rect), mParamIdx(paramIdx), mBlend(blend) {}

IControl::~IControl() = default;

void IControl::OnMouseDown(int, int, const IMouseMod&) {}

void IControl::OnMouseUp(int, int, const IMouseMod&) {}

void IControl::OnMouseDrag(int, int, int, int, const IMouseMod&) {}

void IControl::OnMouseDblClick(int, int, const IMouseMod&) {
  if (mDefaultValue >= 0.0) {
    mValue = mDefaultValue;
    SetDirty();
  }
}

void IControl::OnMouseWheel(int, int, const IMouseMod& mod, double steps) {
  if (!std::isfinite(steps)) {
    return;
  }
  // This may overshoot: 0.995 plus one plain step is 1.005, which SetDirty clamps to 1.
  mValue += steps * (mod.C || mod.S ? 0.001 : 0.01);
  SetDirty();
}

bool IControl::OnKeyDown(int, int, int) { return false; }

bool IControl::Draw(IGraphics&) { return true; }

bool IControl::IsHit(int x, int y) const { return mTargetRECT.Contains(x, y); }

void IControl::SetDirty(bool pushParamToPlug) {
  // NaN fails both comparisons and would stay; it becomes the minimum.
  mValue = std::isnan(mValue) ? 0.0 : std::clamp(mValue, 0.0, 1.0);
  mDirty = true;
  if (pushParamToPlug && mParamIdx >= 0 && mGraphics) {
    mGraphics->SetParameterFromControl(*this);
  }
}

void IControl::SetValueFromPlug(double normalized) {
  mPlugValue.store(normalized, std::memory_order_relaxed);
  // Release pairs with the acquire in TakeValue, so a thread that sees the flag also sees the
  // value stored before it.
  mPlugValuePending.store(true, std::memory_order_release);
}

void IControl::SetValueFromUserInput(double normalized) {
  mValue = normalized;
  SetDirty();
}

void IControl::SetGrayed(bool grayed) { mGrayed.store(grayed, std::memory_order_relaxed); }

bool IControl::IsGrayed() const { return mGrayed.load(std::memory_order_relaxed); }

bool IControl::TakeChanges(bool held) {
  mHeld = held;
  // While held, the pending flag stays set, so a value recorded meanwhile is still noticed after
  // the hold.
  if (!held) {
    TakeValue();
  }
  const bool grayed = IsGrayed();
  if (grayed != mDrawnGrayed) {
    mDrawnGrayed = grayed;
    mDirty = true;
  }
  return mDirty;
}

void IControl::TakeValue() {
  const bool pending = mPlugValuePending.exchange(false, std::memory_order_acquire);
  double v = mValue;
  if (std::exchange(mShowParamValue, false) && mDelegate && mParamIdx >= 0) {
    // Read after the pending flag: whoever records a value sets the
    // parameter first, so this is at least as new as anything recorded.
    v = mDelegate->GetParamNormalized(mParamIdx);
  } else if (pending) {
    v = mPlugValue.load(std::memory_order_relaxed);
  }
  const double clamped = std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
  // A value equal to the current one marks nothing dirty, so a repeat from the host costs no
  // redraw.
  if (clamped != mValue) {
    mValue = clamped;
    mDirty = true;
  }
}

void IControl::PromptUserInput(const IRECT& rect) {
  if (mParamIdx < 0 || mDisablePrompt || !mGraphics) {
    return;
  }
  mGraphics->PromptUserInput(*this, rect);
  // Redraw only: opening the prompt changes no value, so nothing goes to the host as an edit.
  SetDirty(false);
}
