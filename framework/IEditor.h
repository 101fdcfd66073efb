#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

class IEventLoop;

// The plug-in's editor as the framework and the format adapters see it,
// whatever draws it: a window of fixed layout showing the parameters'
// values, drawn at the scale of the screen it is on (its window is the
// layout times the scale). The framework owns it once attached
// (IPlugBase::AttachEditor).
//
// Threads: SetParamFromPlug may come from any thread (automation arrives on
// the audio thread) and only records the value; the editor shows it at its
// next refresh, on its own thread. Everything else runs on the host's UI
// thread.
class IEditor {
public:
  // Keys a host forwards to the editor; printable ASCII goes as itself.
  enum Key { kKeyEnter = 0x100, kKeyEscape, kKeyBackspace, kKeyDelete, kKeyLeft, kKeyRight, kKeyHome, kKeyEnd };

  IEditor() = default;
  IEditor(const IEditor&) = delete;
  IEditor& operator=(const IEditor&) = delete;
  virtual ~IEditor() = default;

  // The scales an editor is drawn at; any other is limited to these (NaN
  // counts as 1): beyond 3x no artwork gets sharper, below 1x text no
  // longer reads.
  static constexpr float kMinScale = 1.0f;
  static constexpr float kMaxScale = 3.0f;
  static float LimitScale(float scale) { return scale >= kMinScale ? std::min(scale, kMaxScale) : kMinScale; }
  // n layout pixels at scale, rounded to the nearest pixel.
  static int Scaled(int n, float scale) {
    return static_cast<int>(std::floor(static_cast<double>(n) * static_cast<double>(scale) + 0.5));
  }

  // The layout, in pixels at 1x; fixed for the editor's life.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Draws from now on at LimitScale(scale), an open window taking the new
  // size (the layout times the scale, Scaled); returns the scale in use.
  // An editor that cannot scale stays at 1.
  virtual float SetScale(float) { return 1.0f; }
  // The scale the desktop asks of windows in parent (a platform window
  // handle; null: the default screen), 1 where it says nothing.
  virtual float SystemScale(void*) const { return 1.0f; }
  // An open window found the desktop's scale changed under it (moved to
  // another monitor): handler decides; without one the editor follows.
  virtual void SetScaleRequestHandler(std::function<void(float)>) {}

  // Records the parameter's normalised value for every control bound to it,
  // without waiting; nothing for an index no control shows.
  virtual void SetParamFromPlug(int paramIdx, double normalized) = 0;

  // Opens the editor's window inside parent (the platform's window handle),
  // driven by loop where the host owns the event loop (null where the
  // platform's own message pump drives it). False when no window was made.
  virtual bool OpenWindow(void* parent, IEventLoop* loop) = 0;
  // Closes it; nothing of it stays registered with the loop.
  virtual void CloseWindow() = 0;
  // The open window's own platform handle (an X11 XID, a Win32 HWND) as an
  // integer; 0 while none is open or the editor makes no platform window.
  // An adapter whose host wants the editor's own window, not only its
  // parent, takes it from here: a search of the parent's children would be
  // fooled by another child made at the same moment.
  virtual std::uintptr_t NativeWindow() const { return 0; }
  // A key the host forwards (a Key or printable ASCII): true when the editor
  // used it, which it does only while a value prompt is open.
  virtual bool OnHostKey(int key) = 0;
  // The host's view lost the keyboard focus: an open value prompt is
  // committed, as text fields do when the keyboard goes elsewhere.
  virtual void OnFocusLost() = 0;
  // A wheel the host forwards without a position (IPlugView::onWheel), in
  // notches: over the control under the pointer. False when the pointer is
  // outside the editor or over no control.
  virtual bool OnHostWheel(double steps) = 0;
};
