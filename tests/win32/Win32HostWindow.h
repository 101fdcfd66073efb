#pragma once
// The Win32 test host's own top-level window: the parent it hands to the
// plug-in's view, mouse messages posted to the plug-in's child as the system
// would send them, the host's message pump, and captures of the child.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace windowtest {

class Win32HostWindow {
public:
  // A shown top-level popup window of the editor's size near the screen's
  // top left corner: away from the pointer, so that no real mouse message
  // mixes with the posted ones, and off the origin, so that screen and
  // client coordinates differ. Throws std::runtime_error when it cannot be
  // made.
  Win32HostWindow(int width, int height);
  ~Win32HostWindow();
  Win32HostWindow(const Win32HostWindow&) = delete;
  Win32HostWindow& operator=(const Win32HostWindow&) = delete;

  HWND Handle() const { return mWindow; }
  // The host destroys its window before it tells the view (as many do).
  void Destroy();

  // The plug-in's windows in the client area (0 or 1 when it behaves).
  int ChildCount() const;
  // The first of them, null when there is none.
  HWND Child() const;

  // Posted to the child, with the buttons and keys held in wParam, then
  // pumped a little, as a hand's messages arrive one after the other.
  void Press(int x, int y, WPARAM keys = 0);
  void MoveTo(int x, int y, WPARAM keys = MK_LBUTTON, int ms = 20);
  void Release(int x, int y, WPARAM keys = 0);
  void Click(int x, int y);
  // A vertical drag from (x, y) by dy pixels, in steps stepMs apart.
  void Drag(int x, int y, int dy, WPARAM keys = 0, int steps = 8, int stepMs = 20);
  // The second click of a double-click, as the system turns it into one.
  void DoubleClick(int x, int y);
  void RightClick(int x, int y);
  // Wheel notches (120 each; positive: away from the user) with the pointer
  // at (x, y) of the child; the message carries screen coordinates.
  void Wheel(int x, int y, int notches);

  // The child's pixels, 0x00RRGGBB row after row, through PrintWindow (what
  // the window paints when asked) or from the window's device context (what
  // it painted on its own); empty when there is no child.
  std::vector<std::uint32_t> PrintChild(int width, int height) const;
  std::vector<std::uint32_t> CopyChild(int width, int height) const;

  // The host's message pump for ms milliseconds.
  static void Pump(int ms);
  // Pumps until done() (at most timeoutMs), then a little longer for the
  // refreshes; done()'s answer.
  static bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

private:
  void Post(UINT message, int x, int y, WPARAM keys) const;

  HWND mWindow = nullptr;
};

}  // namespace windowtest
