#pragma once

#include "graphics/IChannelBlend.h"
#include "graphics/IMouseMod.h"
#include "graphics/IRECT.h"
#include "graphics/IText.h"

#include <atomic>

class IGraphics;
class IEditorDelegate;

// An editor control, owned by the IGraphics it is added to.
//
// Threads: drawing, the mouse and the value (GetValue, SetDirty) belong to the
// editor's thread. SetGrayed and SetValueFromPlug may come from any thread,
// the audio thread included: they only record the change in atomics, which
// the editor takes over at its next refresh, so they never wait.
class IControl {
public:
  IControl(IEditorDelegate* delegate, const IRECT& rect, int paramIdx = -1,
           IChannelBlend blend = IChannelBlend(IChannelBlend::kBlendAlpha));
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;
  virtual ~IControl();

  virtual void OnMouseDown(int x, int y, const IMouseMod& mod);
  virtual void OnMouseUp(int x, int y, const IMouseMod& mod);
  virtual void OnMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod);
  // Sets the default value, if there is one (>= 0).
  virtual void OnMouseDblClick(int x, int y, const IMouseMod& mod);
  // 0.01 a step, 0.001 with Shift or Control.
  virtual void OnMouseWheel(int x, int y, const IMouseMod& mod, double steps);
  // Returns whether the control used the key; the base uses none.
  virtual bool OnKeyDown(int x, int y, int key);
  virtual bool Draw(IGraphics& graphics);
  virtual bool IsHit(int x, int y) const;

  // Clamps the value to [0, 1] and marks the control for redraw; with
  // pushParamToPlug the value goes to the plug-in as an editor edit.
  virtual void SetDirty(bool pushParamToPlug = true);
  // Any thread; drawn at the next refresh.
  void SetValueFromPlug(double normalized);
  // A typed value, already normalised: set and passed on as an editor edit.
  void SetValueFromUserInput(double normalized);

  // Any thread. A greyed control is drawn at a quarter of its weight and is
  // passed over by the mouse.
  void SetGrayed(bool grayed);
  bool IsGrayed() const;

  int ParamIdx() const { return mParamIdx; }
  double GetValue() const { return mValue; }
  double GetDefaultValue() const { return mDefaultValue; }
  void SetDefaultValue(double normalized) { mDefaultValue = normalized; }
  const IRECT& GetRECT() const { return mRECT; }
  const IRECT& GetTargetRECT() const { return mTargetRECT; }
  const IChannelBlend& GetBlend() const { return mBlend; }
  const IText& GetText() const { return mText; }
  bool IsPromptDisabled() const { return mDisablePrompt; }
  IEditorDelegate* GetDelegate() const { return mDelegate; }

  // Editor thread, for IGraphics: joins the editor; takes over what other
  // threads recorded and reports whether the control needs drawing (on every
  // refresh: a control that follows something moving, as a meter does, looks
  // at it here); the greyed state the last drawing used. A held control
  // (dragged, clicked or typed into) keeps its own value: a value that
  // arrives meanwhile, the host's echo of the control's own edits among them,
  // waits. Once the hold is over (EndHold) the next call shows the
  // parameter's value.
  void SetGraphics(IGraphics* graphics) { mGraphics = graphics; }
  virtual bool TakeChanges(bool held = false);
  // Whether the last TakeChanges found the control held.
  bool IsHeld() const { return mHeld; }
  void EndHold() { mShowParamValue = true; }
  bool IsDrawnGrayed() const { return mDrawnGrayed; }
  void ClearDirty() { mDirty = false; }
  bool IsDirty() const { return mDirty; }

protected:
  // Opens the editor's text prompt for the parameter over rect; nothing for
  // an unbound control or while prompting is disabled.
  void PromptUserInput(const IRECT& rect);
  IGraphics* GetGraphics() const { return mGraphics; }

  IEditorDelegate* mDelegate;
  IGraphics* mGraphics = nullptr;
  IRECT mRECT;
  IRECT mTargetRECT;
  int mParamIdx;
  double mValue = 0.0;
  double mDefaultValue = -1.0;
  IChannelBlend mBlend;
  IText mText;
  bool mDisablePrompt = true;

private:
  void TakeValue();

  bool mDirty = true;
  bool mShowParamValue = false;
  bool mHeld = false;
  bool mDrawnGrayed = false;
  std::atomic<bool> mGrayed{false};
  std::atomic<double> mPlugValue{0.0};
  std::atomic<bool> mPlugValuePending{false};
};
