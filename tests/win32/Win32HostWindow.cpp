/*
 * Gives a test a real top-level window, feeds mouse input to the editor window inside it and reads
 * that window's pixels back. Input is posted to the message queue, so it takes effect only when
 * the pump dispatches it, and the gesture methods therefore pump after each message. The child is
 * looked up again for each message or capture, never remembered. Windows hands a window's messages
 * only to the thread that created it, so creation, gestures and pumping belong on one thread.
 */
#include "tests/win32/Win32HostWindow.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace windowtest {
namespace {

constexpr wchar_t kHostClass[] = L"FendleTestHostWindow";
constexpr wchar_t kEditorClass[] = L"FendleEditorWindow";

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterHostClass() {
  // The static runs the registration once, since registering the same class name twice in a
  // process fails. A failure stays stored as 0, and each later call throws as well.
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &HostProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kHostClass;
    return RegisterClassExW(&windowClass);
  }();
  if (atom == 0) throw std::runtime_error("cannot register the host's window class");
}

// Draws into a 32-bit top-down DIB section of the given size and returns its
// pixels; what draw leaves untouched keeps a colour the editor never uses.
template <class Draw>
std::vector<std::uint32_t> CaptureInto(int width, int height, Draw&& draw) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height puts the top row first, so pixel (x, y) is word y * width + x.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::vector<std::uint32_t> pixels;
  if (memory && dib && bits) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    auto* words = static_cast<std::uint32_t*>(bits);
    std::fill(words, words + count, 0x00FF00FFu);
    HGDIOBJ old = SelectObject(memory, dib);
    const bool drawn = draw(memory);
    // GDI may batch its drawing; the flush finishes it before the bits are read directly.
    GdiFlush();
    // A bitmap cannot be deleted while it is selected into a device context.
    SelectObject(memory, old);
    if (drawn) {
      pixels.assign(words, words + count);
      // GDI leaves the top byte undefined in this format, so it is cleared and only colour is
      // compared.
      for (std::uint32_t& p : pixels) p &= 0xFFFFFFu;
    }
  }
  if (dib) DeleteObject(dib);
  if (memory) DeleteDC(memory);
  return pixels;
}

}  // namespace

Win32HostWindow::Win32HostWindow(int width, int height) {
  RegisterHostClass();
  // A caption, or being activated, would make the window one that Wine
  // leaves to a window manager, and Wine waits two seconds for the manager
  // that Xvfb lacks whenever such a window goes. A bare popup, shown
  // without activation, is the X server's own.
  mWindow = CreateWindowExW(0, kHostClass, L"Fendle test host", WS_POPUP | WS_CLIPCHILDREN, 40, 30, width, height,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!mWindow)
    throw std::runtime_error("cannot create the host's window (error " + std::to_string(GetLastError()) + ")");
  ShowWindow(mWindow, SW_SHOWNOACTIVATE);
  UpdateWindow(mWindow);
  Pump(50);
}

Win32HostWindow::~Win32HostWindow() { Destroy(); }

void Win32HostWindow::Destroy() {
  // The handle may be stale when something else has destroyed the window. After the first call
  // mWindow is null, so the destructor's call merely pumps.
  if (mWindow && IsWindow(mWindow)) DestroyWindow(mWindow);
  mWindow = nullptr;
  Pump(20);
}

int Win32HostWindow::ChildCount() const {
  int count = 0;
  if (!mWindow) return 0;
  // Counts direct children of whatever class, while Child() finds only the editor's class; the two
  // can disagree.
  for (HWND child = GetWindow(mWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++count;
  return count;
}

HWND Win32HostWindow::Child() const {
  return mWindow ? FindWindowExW(mWindow, nullptr, kEditorClass, nullptr) : nullptr;
}

void Win32HostWindow::Post(UINT message, int x, int y, WPARAM keys) const {
  // With no child the handle is null, and the message lands in this thread's queue without a
  // window to receive it.
  PostMessageW(Child(), message, keys, MAKELPARAM(x, y));
}

void Win32HostWindow::Press(int x, int y, WPARAM keys) {
  Post(WM_LBUTTONDOWN, x, y, keys | MK_LBUTTON);
  Pump(30);
}

void Win32HostWindow::MoveTo(int x, int y, WPARAM keys, int ms) {
  Post(WM_MOUSEMOVE, x, y, keys);
  Pump(ms);
}

void Win32HostWindow::Release(int x, int y, WPARAM keys) {
  Post(WM_LBUTTONUP, x, y, keys);
  Pump(30);
}

void Win32HostWindow::Click(int x, int y) {
  Press(x, y);
  Release(x, y);
}

void Win32HostWindow::Drag(int x, int y, int dy, WPARAM keys, int steps, int stepMs) {
  Press(x, y, keys);
  // Multiplying before dividing keeps rounding from adding up and ends exactly at dy: -50 in 8
  // steps gives -6, -12, -18 and so on to -50.
  for (int i = 1; i <= steps; ++i) MoveTo(x, y + dy * i / steps, keys | MK_LBUTTON, stepMs);
  Release(x, y + dy, keys);
}

void Win32HostWindow::DoubleClick(int x, int y) {
  Click(x, y);
  // The system's order is down, up, double-click, up: this message stands in place of the second
  // down.
  Post(WM_LBUTTONDBLCLK, x, y, MK_LBUTTON);
  Pump(30);
  Release(x, y);
}

void Win32HostWindow::RightClick(int x, int y) {
  Post(WM_RBUTTONDOWN, x, y, MK_RBUTTON);
  Pump(30);
  Post(WM_RBUTTONUP, x, y, 0);
  Pump(30);
}

void Win32HostWindow::Wheel(int x, int y, int notches) {
  POINT point{x, y};
  ClientToScreen(Child(), &point);
  // The delta is a signed number in the high word: one notch towards the user is -120, which
  // travels as 0xFF88.
  const auto delta = static_cast<WORD>(static_cast<short>(notches * WHEEL_DELTA));
  PostMessageW(Child(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(point.x, point.y));
  Pump(30);
}

std::vector<std::uint32_t> Win32HostWindow::PrintChild(int width, int height) const {
  HWND child = Child();
  if (!child) return {};
  return CaptureInto(width, height, [&](HDC dc) { return PrintWindow(child, dc, PW_CLIENTONLY) != FALSE; });
}

std::vector<std::uint32_t> Win32HostWindow::CopyChild(int width, int height) const {
  HWND child = Child();
  if (!child) return {};
  return CaptureInto(width, height, [&](HDC dc) {
    HDC window = GetDC(child);
    if (!window) return false;
    const bool copied = BitBlt(dc, 0, 0, width, height, window, 0, 0, SRCCOPY) != FALSE;
    ReleaseDC(child, window);
    return copied;
  });
}

// Without a predicate the loop ends only by time. This also ends the recursion in PumpUntil, whose
// closing Pump has no predicate either.
void Win32HostWindow::Pump(int ms) { PumpUntil(nullptr, ms); }

bool Win32HostWindow::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  bool reached = false;
  for (;;) {
    MSG message;
    // The queue is emptied before done() is asked, so even a timeout of 0 dispatches what is
    // waiting and asks once.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done && done()) {
      reached = true;
      break;
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= end) break;
    // Waits until a message comes, but at most 10 ms, so that done() is asked again even in a
    // silent queue. With 4 ms left it waits at most 4.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(end - now, 10)), QS_ALLINPUT);
  }
  if (done) Pump(100);
  return reached;
}

}  // namespace windowtest
