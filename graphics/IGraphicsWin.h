#pragma once

#include "graphics/IGraphics.h"

#include <cstdint>
#include <memory>
#include <vector>

// The editor as a Win32 child of a host window. Windows has its own message
// loop, so the window needs no loop from the host: its messages arrive
// through the host's pump and a timer at the editor's frame rate refreshes
// it. It paints straight from the frame buffer, only what changed, and never
// erases its background first, so nothing flickers. The value prompt is a
// Win32 edit box over the text strip.
//
// Editor (UI) thread only, like the rest of IGraphics.
class IGraphicsWin : public IGraphics {
public:
  IGraphicsWin(IEditorDelegate& delegate, int width, int height, int fps);
  ~IGraphicsWin() override;

  // parent: the host window's HWND; the loop is not used. False, and nothing
  // left behind, when a window is already open, the parent is missing or not
  // a window, or the window or its timer cannot be made.
  bool OpenWindow(void* parent, IEventLoop* loop) override;
  // Destroys the window; safe to call at any time, also from inside one of
  // the window's messages.
  void CloseWindow() override;
  // Keys the host forwards while the edit box is open go to the edit box.
  bool OnKeyDown(int key, const IMouseMod& mod) override;

  // The child window's HWND while open, else 0.
  std::uintptr_t NativeWindow() const override;
  // The DPI Windows gives parent (its monitor's, for a host aware of each
  // monitor's DPI) over 96; 1 when the system cannot say.
  float SystemScale(void* parent) const override;

protected:
  void OnScaleChanged() override;

private:
  class Win32Window;  // everything of windows.h stays in the source file

  std::unique_ptr<Win32Window> mWindow;
  // A window closed from inside its own message lives on, inert, until the
  // message has returned; these keep them. More than one when a host closes
  // and reopens the editor from inside a message (a context menu's item)
  // and closes the new window from inside one of its own before the first
  // has returned.
  std::vector<std::unique_ptr<Win32Window>> mClosedWindows;
};

// The editor's window class is registered on the first open and stays for
// the module's life; the module's ExitDll unregisters it (after the last
// window is gone) so that a host may unload and load the module again.
void UnregisterEditorWindowClass();
