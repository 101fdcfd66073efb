#pragma once

#include "graphics/IGraphics.h"

#include <cstdint>
#include <memory>
#include <vector>

// The editor as an X11 child of a host window. It opens a display connection
// of its own and does all its work in callbacks of the host's event loop: the
// connection's events as they arrive and the refresh timer at the editor's
// frame rate. It paints straight from the frame buffer, only what changed,
// and never clears the window first, so nothing flickers. The window carries
// _XEMBED_INFO and answers the XEmbed messages, for hosts that embed only
// windows that speak XEmbed.
//
// Editor (UI) thread only, like the rest of IGraphics.
class IGraphicsLinux : public IGraphics {
public:
  IGraphicsLinux(IEditorDelegate& delegate, int width, int height, int fps);
  ~IGraphicsLinux() override;

  // parent: the host window's XID, passed by value in the pointer. False, and
  // nothing left behind, when a window is already open, the parent or the loop
  // is missing, there is no display or a suitable visual, the parent is not a
  // window, or the loop refuses a registration.
  bool OpenWindow(void* parent, IEventLoop* loop) override;
  // Unregisters from the loop and frees every X resource; safe to call at any
  // time, also from inside one of the window's callbacks.
  void CloseWindow() override;

  // The child window's XID while open, else 0.
  std::uintptr_t NativeWindow() const override;
  // Xft.dpi / 96, when the X server's resources set it; else 1.
  float SystemScale(void* parent) const override;

protected:
  void OnScaleChanged() override;

private:
  class XWindow;  // everything of Xlib stays in the source file

  std::unique_ptr<XWindow> mWindow;
  // A window closed from inside its own callback lives on, inert, until the
  // callback has returned; these keep them. More than one when a host closes
  // and reopens the editor from inside a callback (a context menu's item)
  // and closes the new window from inside one of its own before the first
  // has returned.
  std::vector<std::unique_ptr<XWindow>> mClosedWindows;
};
