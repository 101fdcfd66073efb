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
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Font;
class IControl;
class IEditorDelegate;
class IPngResources;

// The editor: its controls, a frame buffer they draw into, the mouse and key
// rules and the value prompt. This base has no window (offscreen: tests and
// snapshots); a platform class opens one and shows Pixels().
//
// Scale: controls, rectangles and the mouse of controls are in editor
// pixels, the layout's Width() x Height(); the frame buffer and the window
// are in device pixels, WindowWidth() x WindowHeight(), the layout times the
// scale. Drawing maps each rectangle's edges to the nearest device pixel,
// draws bitmaps from the artwork made for the scale and text at the scaled
// size; the mouse calls take device pixels and hand controls editor pixels.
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
  // The frame buffer's and the window's size at the current scale.
  int WindowWidth() const { return ToDevice(mWidth); }
  int WindowHeight() const { return ToDevice(mHeight); }
  float GetScale() const { return mScale; }
  // The buffer takes the new size and everything is drawn again.
  float SetScale(float scale) override;
  // Editor pixels to device pixels at the current scale, and back (the
  // editor pixel under a device pixel's centre).
  int ToDevice(int editorPixels) const;
  IRECT ToDevice(const IRECT& rect) const;
  int ToEditor(int devicePixels) const;
  // The scale the desktop asks of windows in parent (a platform window's
  // parent; null: the default screen), 1 where it says nothing.
  float SystemScale(void* parent) const override;
  void SetScaleRequestHandler(std::function<void(float)> handler) override { mScaleRequest = std::move(handler); }
  IEditorDelegate& GetDelegate() const { return mDelegate; }

  // The image resources hold under id, from the process's cache (decoded on
  // first use). An id without an image gives a bitmap without data, which
  // draws nothing. The editor reads the artwork of other scales from the same
  // resources later: they must outlive it.
  IBitmap LoadBitmap(const IPngResources& resources, int id, int nFrames = 1, bool framesAreHorizontal = false);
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
  // nothing changed, and then nothing is drawn; in device pixels. The
  // platform window calls it FPS() times a second.
  IRECT Refresh();
  void DrawAll();
  // Native-endian 0xAARRGGBB, WindowWidth() * WindowHeight() row after row;
  // valid after the first Refresh or DrawAll.
  const std::uint32_t* Pixels() const { return mBuffer.Pixels(); }

  // The mouse, at device pixels: controls are searched from the last added
  // to the first, greyed ones passed over.
  void OnMouseDown(int x, int y, const IMouseMod& mod);
  void OnMouseUp(int x, int y, const IMouseMod& mod);
  void OnMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod);
  void OnMouseDblClick(int x, int y, const IMouseMod& mod);
  void OnMouseWheel(int x, int y, const IMouseMod& mod, double steps);
  // At editor pixels.
  IControl* FindControl(int x, int y) const;
  // Where the pointer is (device pixels, as the other mouse calls), for a
  // wheel that comes without a position: the platform window reports every
  // move, with a button held or not, and the pointer leaving.
  void OnMouseOver(int x, int y);
  void OnMouseOut();
  bool OnHostWheel(double steps) override;

  // The value prompt. key: printable ASCII or a Key. Returns whether the
  // prompt used the key (false when none is open).
  void PromptUserInput(IControl& control, const IRECT& rect);
  bool IsPrompting() const { return mPromptControl != nullptr; }
  const TextPrompt& GetPrompt() const { return mPrompt; }
  // Where the open prompt is and how it reads (its style's font and colours).
  // In editor pixels; its text's size is ToDevice(GetPromptText().mSize).
  const IRECT& GetPromptRect() const { return mPromptRect; }
  const IText& GetPromptText() const { return mPromptText; }
  virtual bool OnKeyDown(int key, const IMouseMod& mod);
  // A key from the host: goes to the prompt while one is open.
  bool OnHostKey(int key) override;
  // A platform's own edit box in place of the drawn prompt accepted text: it
  // is read exactly as text typed into the prompt would be, and the prompt
  // closes.
  void CommitPromptText(const std::string& text);
  // Closes an open prompt without applying what was typed (Escape).
  void CancelPrompt();
  // Commits an open prompt: the keyboard went elsewhere, as with a press
  // outside the prompt. Only Escape cancels.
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
  // Redraws every control that meets rect (editor pixels), and the prompt.
  void RedrawRect(const IRECT& rect);
  // The platform window takes the new WindowWidth() x WindowHeight().
  virtual void OnScaleChanged();
  // For a platform window: the desktop's scale for the window changed.
  void RequestScale(float scale);
  // Where the plug-in's images are found, for the artwork of other scales;
  // set by the resource variant of LoadBitmap.
  const IPngResources* mResources = nullptr;

private:
  void EnsureBuffer();
  // The bitmap's image at the current scale: the artwork made for it, or
  // one resampled from the nearest larger artwork; the 1x image at 1.
  const BitmapImage* ImageFor(const IBitmap& bitmap);
  std::shared_ptr<const BitmapImage> FindArtwork(const IBitmap& bitmap, int percent) const;
  const Font* FontFor(const IText& text) const;
  void Press(int x, int y, const IMouseMod& mod, bool doubleClick);
  void DrawControl(IControl& control);
  void DrawPrompt();
  void CommitPrompt();
  void ClosePrompt();
  void StartGesture(int paramIdx);
  void EndGesture();
  // The control under the button, or the one being typed into.
  bool IsHeld(const IControl& control) const;
  // Lets go of the control the button holds.
  void DropCapture();

  IEditorDelegate& mDelegate;
  int mWidth;
  int mHeight;
  int mFPS;
  float mScale = 1.0f;
  // The images of the current scale other than 1x, by bitmap id.
  std::map<int, std::shared_ptr<const BitmapImage>> mScaledImages;
  std::function<void(float)> mScaleRequest;
  std::vector<std::unique_ptr<IControl>> mControls;
  PixelBuffer mBuffer;
  std::vector<IRECT> mDirtyRects;
  float mDrawWeight = 1.0f;

  IControl* mCapture = nullptr;  // the control the pressed button belongs to
  bool mMouseInside = false;
  int mMouseX = 0;
  int mMouseY = 0;
  int mGestureParam = -1;  // begun with the host, not yet ended

  IControl* mPromptControl = nullptr;
  IRECT mPromptRect;
  IText mPromptText;
  TextPrompt mPrompt;
  bool mPromptDirty = false;
};
