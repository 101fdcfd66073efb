#pragma once

#include "framework/IEditor.h"
#include "graphics/IBitmap.h"
#include "graphics/IChannelBlend.h"
#include "graphics/IMouseMod.h"
#include "graphics/IRECT.h"
#include "graphics/IText.h"
#include "graphics/PixelBuffer.h"
#include "graphics/TextPrompt.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IControl;
class IEditorDelegate;

// The editor: its controls, a frame buffer they draw into, the mouse and key
// rules and the value prompt. This base has no window (offscreen: tests and
// snapshots); a platform class opens one and shows Pixels().
//
// Threads: everything here runs on the editor's thread, except that the
// framework and the plug-in may read the control list from any thread once
// the editor is attached (controls are added only before, so the list no
// longer changes) to record values and greying in the controls (see IControl).
class IGraphics : public IEditor {
public:
  static constexpr float kGrayedWeight = 0.25f;

  IGraphics(IEditorDelegate& delegate, int width, int height, int fps);
  ~IGraphics() override;

  int Width() const override { return mWidth; }
  int Height() const override { return mHeight; }
  int FPS() const { return mFPS; }
  IEditorDelegate& GetDelegate() const { return mDelegate; }

  // The image under the module's PNG resource id, from the process's cache
  // (decoded on first use). An id without a resource gives a bitmap without
  // data, which draws nothing.
  IBitmap LoadBitmap(int id, int nFrames = 1, bool framesAreHorizontal = false);
  // The same for PNG data the caller holds, cached under id.
  IBitmap LoadBitmap(int id, const unsigned char* png, std::size_t size, int nFrames = 1,
                     bool framesAreHorizontal = false);
  // The bitmap as a plain-copied picture under every control.
  void AttachBackground(const IBitmap& bitmap);
  // Takes ownership; returns the control's position in the list.
  int AddControl(IControl* control);
  int NControls() const { return static_cast<int>(mControls.size()); }
  IControl* GetControl(int index) const;
  // Any thread: the value goes to every control bound to the parameter, for
  // the next Refresh.
  void SetParamFromPlug(int paramIdx, double normalized) override;

  // Drawing, for controls. Each stays inside the area being redrawn; greyed
  // controls draw at a quarter of the weight.
  bool DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int srcX, int srcY, const IChannelBlend* blend);
  // Frame bmpState (1-based) of a filmstrip.
  bool DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int bmpState, const IChannelBlend* blend);
  bool DrawIText(const IText& text, const char* str, const IRECT& rect);
  void FillRect(const IColor& color, const IRECT& rect);

  // Draws what changed since the last call (values and greying the framework
  // recorded, edits, the prompt) and returns the area redrawn: empty when
  // nothing changed, and then nothing is drawn. The platform window calls it
  // FPS() times a second.
  IRECT Refresh();
  void DrawAll();
  // Native-endian 0xAARRGGBB, Width() * Height() row after row; valid after
  // the first Refresh or DrawAll.
  const std::uint32_t* Pixels() const { return mBuffer.Pixels(); }

  // The mouse: controls are searched from the last added to the first,
  // greyed ones passed over.
  void OnMouseDown(int x, int y, const IMouseMod& mod);
  void OnMouseUp(int x, int y, const IMouseMod& mod);
  void OnMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod);
  void OnMouseDblClick(int x, int y, const IMouseMod& mod);
  void OnMouseWheel(int x, int y, const IMouseMod& mod, double steps);
  IControl* FindControl(int x, int y) const;

  // The value prompt. key: printable ASCII or a Key. Returns whether the
  // prompt used the key (false when none is open).
  void PromptUserInput(IControl& control, const IRECT& rect);
  bool IsPrompting() const { return mPromptControl != nullptr; }
  const TextPrompt& GetPrompt() const { return mPrompt; }
  // Where the open prompt is and how it reads (its style's font and colours).
  const IRECT& GetPromptRect() const { return mPromptRect; }
  const IText& GetPromptText() const { return mPromptText; }
  virtual bool OnKeyDown(int key, const IMouseMod& mod);
  // A key from the host: goes to the prompt while one is open.
  bool OnHostKey(int key) override;
  // A platform's own edit box in place of the drawn prompt accepted text: it
  // is read exactly as text typed into the prompt would be, and the prompt
  // closes.
  void CommitPromptText(const std::string& text);
  // Cancels an open prompt.
  void OnFocusLost() override;
  // The window goes away: the prompt is cancelled, a held button let go and
  // an open gesture ended with the host, so none stays open.
  void EndInteraction();

  // From IControl::SetDirty: the control's value as an editor edit, inside
  // the gesture of the press that started it, or as a gesture of its own.
  void SetParameterFromControl(IControl& control);

  // Platform window (a derived class); the base is offscreen only.
  bool OpenWindow(void* parent, IEventLoop* loop) override;
  void CloseWindow() override;

protected:
  // Redraws every control that meets rect, and the prompt, inside rect.
  void RedrawRect(const IRECT& rect);

private:
  void EnsureBuffer();
  void Press(int x, int y, const IMouseMod& mod, bool doubleClick);
  void DrawControl(IControl& control);
  void DrawPrompt();
  void CommitPrompt();
  void ClosePrompt();
  void StartGesture(int paramIdx);
  void EndGesture();

  IEditorDelegate& mDelegate;
  int mWidth;
  int mHeight;
  int mFPS;
  std::vector<std::unique_ptr<IControl>> mControls;
  PixelBuffer mBuffer;
  std::vector<IRECT> mDirtyRects;
  float mDrawWeight = 1.0f;

  IControl* mCapture = nullptr;  // the control the pressed button belongs to
  int mGestureParam = -1;        // begun with the host, not yet ended

  IControl* mPromptControl = nullptr;
  IRECT mPromptRect;
  IText mPromptText;
  TextPrompt mPrompt;
  bool mPromptDirty = false;
};
