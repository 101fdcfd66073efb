#include "graphics/IGraphicsWin.h"

#include "graphics/TextPrompt.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr wchar_t kClassName[] = L"FendleEditorWindow";
constexpr UINT_PTR kRefreshTimer = 1;
// Posted by the edit box to its parent, so that the box is never destroyed
// from inside its own messages. wParam: accept or cancel; lParam: the box's
// serial number, so that a message of an earlier box is ignored.
constexpr UINT kPromptMessage = WM_APP + 0x46;
enum PromptAction : WPARAM { kAccept = 1, kCancel = 2 };

std::mutex& ClassMutex() {
  static std::mutex mutex;
  return mutex;
}

ATOM gClassAtom = 0;

// The module this code is linked into (the plug-in's DLL), whose instance
// owns the window class.
HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

IMouseMod Modifiers(WPARAM keys) {
  IMouseMod mod;
  mod.L = (keys & MK_LBUTTON) != 0;
  mod.R = (keys & MK_RBUTTON) != 0;
  mod.S = (keys & MK_SHIFT) != 0;
  mod.C = (keys & MK_CONTROL) != 0;
  mod.A = GetKeyState(VK_MENU) < 0;
  return mod;
}

// The DPI Windows gives the window (its monitor's, for a host that is aware
// of each monitor's), 0 when the system cannot say. GetDpiForWindow comes
// with Windows 10; older systems have one DPI for every screen.
UINT WindowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (window && getDpiForWindow) {
    return getDpiForWindow(window);
  }
  HDC screen = GetDC(nullptr);
  if (!screen) {
    return 0;
  }
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 0;
}

COLORREF ColorRef(const IColor& color) {
  return RGB(static_cast<BYTE>(color.R), static_cast<BYTE>(color.G), static_cast<BYTE>(color.B));
}

// The edit box's own procedure in front of the system's: Enter and Escape
// end the prompt, and the box losing the keyboard commits it as Enter does.
LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_USERDATA));
  const LPARAM serial = GetDlgCtrlID(edit);
  switch (message) {
    case WM_GETDLGCODE:
      // A host whose window is a dialog would otherwise keep Enter and Escape.
      return CallWindowProcW(original, edit, message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        PostMessageW(GetParent(edit), kPromptMessage, wParam == VK_RETURN ? kAccept : kCancel, serial);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == '\r' || wParam == '\n' || wParam == 0x1B) {
        return 0;  // handled on the key press; the box would beep
      }
      break;
    case WM_KILLFOCUS: PostMessageW(GetParent(edit), kPromptMessage, kAccept, serial); break;
    default: break;
  }
  return CallWindowProcW(original, edit, message, wParam, lParam);
}

}  // namespace

class IGraphicsWin::Win32Window {
public:
  explicit Win32Window(IGraphicsWin& graphics) : mGraphics(graphics) {}
  ~Win32Window() { Close(); }
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  bool Open(HWND parent);
  void Close() noexcept;

  HWND Handle() const { return mWindow; }
  // The window and its edit box take the editor's current size.
  void Resize();
  bool HasEdit() const { return mEdit != nullptr; }
  bool InCallback() const { return mDepth > 0; }
  void EditKey(int key);

  // Runs body as one callback: a close from inside it waits for its end,
  // and nothing it throws reaches the host.
  template <class Body>
  void Bracket(Body&& body) noexcept;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnPaint();
  void OnTimer();
  void OnButtonDown(UINT message, WPARAM wParam, LPARAM lParam);
  void OnButtonUp(UINT message, WPARAM wParam, LPARAM lParam);
  void OnMouseMove(WPARAM wParam, LPARAM lParam);
  void OnCaptureLost();
  void OnWheel(WPARAM wParam, LPARAM lParam);
  void OnPromptMessage(WPARAM action, LPARAM serial);
  void CheckDpi();
  LRESULT OnEditColor(HDC dc);
  void Update(const IRECT& area);
  void Paint(HDC dc, IRECT area);

  // The edit box follows the editor's prompt after everything that may
  // open or close it.
  void SyncEdit();
  void OpenEdit();
  void DestroyEdit() noexcept;
  void EndPrompt(bool accept);

  IGraphicsWin& mGraphics;
  int mDepth = 0;
  HWND mWindow = nullptr;
  bool mHasTimer = false;

  // The button that started the gesture in progress (0: none, else the
  // message of its press), and where the pointer was at its last event.
  UINT mButton = 0;
  UINT mDpi = 0;  // the window's DPI when last looked at
  bool mTrackingLeave = false;
  int mLastX = 0;
  int mLastY = 0;

  HWND mEdit = nullptr;
  IRECT mEditRect;
  HFONT mEditFont = nullptr;
  HBRUSH mEditBrush = nullptr;
  HWND mFocusBefore = nullptr;
  int mEditSerial = 0;
};

template <class Body>
void IGraphicsWin::Win32Window::Bracket(Body&& body) noexcept {
  ++mDepth;
  try {
    body();
  } catch (...) {
    // An edit the delegate could not make (memory) is lost; the window lives.
  }
  if (--mDepth == 0) {
    // Deletes this if it was closed: nothing may follow.
    std::erase_if(mGraphics.mClosedWindows, [this](const std::unique_ptr<Win32Window>& w) { return w.get() == this; });
  }
}

bool IGraphicsWin::Win32Window::Open(HWND parent) {
  mWindow = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                            mGraphics.WindowWidth(), mGraphics.WindowHeight(), parent, nullptr, ThisModule(), this);
  if (!mWindow) {
    return false;
  }
  mDpi = WindowDpi(mWindow);
  const UINT period = static_cast<UINT>(std::max(1, 1000 / std::max(1, mGraphics.FPS())));
  mHasTimer = SetTimer(mWindow, kRefreshTimer, period, nullptr) != 0;
  if (!mHasTimer) {
    Close();
    return false;
  }
  return true;
}

void IGraphicsWin::Win32Window::Close() noexcept {
  DestroyEdit();
  mButton = 0;
  if (!mWindow) {
    return;
  }
  if (mHasTimer) {
    KillTimer(mWindow, kRefreshTimer);
    mHasTimer = false;
  }
  // WM_NCDESTROY forgets the handle.
  DestroyWindow(mWindow);
  mWindow = nullptr;
}

LRESULT CALLBACK IGraphicsWin::Win32Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  LRESULT result = 0;
  self->Bracket([&] { result = self->OnMessage(window, message, wParam, lParam); });
  return result;
}

// Every handler may reach the host (an edit, a context menu), and the host
// may close the window from there: mWindow is checked after each one.
LRESULT IGraphicsWin::Win32Window::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: mWindow = window; break;
    case WM_ERASEBKGND: return 1;  // the paint covers every pixel
    case WM_PAINT: OnPaint(); return 0;
    case WM_PRINTCLIENT:
      // A host's or the system's capture of the window (PrintWindow, thumbnails).
      Paint(reinterpret_cast<HDC>(wParam), IRECT(0, 0, mGraphics.WindowWidth(), mGraphics.WindowHeight()));
      return 0;
    case WM_TIMER:
      if (wParam == kRefreshTimer) {
        OnTimer();
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: OnButtonDown(message, wParam, lParam); return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: OnButtonUp(message, wParam, lParam); return 0;
    case WM_MOUSEMOVE: OnMouseMove(wParam, lParam); return 0;
    case WM_MOUSELEAVE:
      mTrackingLeave = false;
      mGraphics.OnMouseOut();
      return 0;
    case WM_CAPTURECHANGED: OnCaptureLost(); return 0;
    case WM_MOUSEWHEEL: OnWheel(wParam, lParam); return 0;
    case WM_CTLCOLOREDIT:
      if (mEdit && reinterpret_cast<HWND>(lParam) == mEdit) {
        return OnEditColor(reinterpret_cast<HDC>(wParam));
      }
      break;
    case kPromptMessage: OnPromptMessage(wParam, lParam); return 0;
    case WM_NCDESTROY:
      // Also when the host destroys its window before it closes ours.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      mWindow = nullptr;
      mHasTimer = false;
      mEdit = nullptr;  // destroyed with us
      DestroyEdit();
      break;
    default: break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void IGraphicsWin::Win32Window::OnPaint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(mWindow, &paint);
  if (dc) {
    Paint(dc, IRECT(paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right, paint.rcPaint.bottom));
  }
  EndPaint(mWindow, &paint);
}

void IGraphicsWin::Win32Window::OnTimer() {
  CheckDpi();
  if (!mWindow) {
    return;
  }
  const IRECT changed = mGraphics.Refresh();
  if (mWindow) {
    SyncEdit();
  }
  if (mWindow && !changed.Empty()) {
    Update(changed);
  }
}

// A window moved to a monitor of another DPI (its host follows each
// monitor's DPI) asks for the scale of its new monitor. Looked at on every
// refresh: a child window hears of the change only from Windows 10 1703 on.
void IGraphicsWin::Win32Window::CheckDpi() {
  const UINT dpi = WindowDpi(mWindow);
  if (dpi == 0 || dpi == mDpi) {
    return;
  }
  mDpi = dpi;
  mGraphics.RequestScale(static_cast<float>(dpi) / 96.0f);
}

void IGraphicsWin::Win32Window::Resize() {
  if (!mWindow) {
    return;
  }
  SetWindowPos(mWindow, nullptr, 0, 0, mGraphics.WindowWidth(), mGraphics.WindowHeight(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // An open edit box is made again over the scaled strip, in the scaled font.
  if (mEdit) {
    DestroyEdit();
    SyncEdit();
  }
  InvalidateRect(mWindow, nullptr, FALSE);
}

// Painted at once, through WM_PAINT, so that the system's clipping (the edit
// box, overlapping windows) applies.
void IGraphicsWin::Win32Window::Update(const IRECT& area) {
  const RECT rect{area.L, area.T, area.R, area.B};
  InvalidateRect(mWindow, &rect, FALSE);
  UpdateWindow(mWindow);
}

void IGraphicsWin::Win32Window::Paint(HDC dc, IRECT area) {
  area = area.Intersect(IRECT(0, 0, mGraphics.WindowWidth(), mGraphics.WindowHeight()));
  const std::uint32_t* pixels = mGraphics.Pixels();
  if (area.Empty() || !pixels) {
    return;
  }
  // The rows of the area as a top-down image of their own: its first row is
  // the area's top, whichever way the system counts source rows.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = mGraphics.WindowWidth();
  info.bmiHeader.biHeight = -area.H();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;  // 0xAARRGGBB words are B, G, R, A bytes; A is ignored
  info.bmiHeader.biCompression = BI_RGB;
  const std::uint32_t* rows =
      pixels + static_cast<std::size_t>(area.T) * static_cast<std::size_t>(mGraphics.WindowWidth());
  SetDIBitsToDevice(dc, area.L, area.T, static_cast<DWORD>(area.W()), static_cast<DWORD>(area.H()), area.L, 0, 0,
                    static_cast<UINT>(area.H()), rows, &info, DIB_RGB_COLORS);
}

void IGraphicsWin::Win32Window::OnButtonDown(UINT message, WPARAM wParam, LPARAM lParam) {
  // A gesture whose release went elsewhere (to a host's menu) is over.
  if (mButton == WM_RBUTTONDOWN && GetKeyState(VK_RBUTTON) >= 0) {
    mButton = 0;
  }
  if (mButton != 0) {
    return;
  }
  if (mEdit) {
    // A press beside the edit box commits what it holds, then acts as a press.
    EndPrompt(true);
    if (!mWindow) {
      return;
    }
  }
  const bool right = message == WM_RBUTTONDOWN;
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  mButton = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
  mLastX = x;
  mLastY = y;
  IMouseMod mod = Modifiers(wParam);
  mod.L = !right;
  mod.R = right;
  if (right) {
    // No capture: a context menu the host opens from here takes the mouse.
    mGraphics.OnMouseDown(x, y, mod);
  } else {
    // Keep the mouse while dragging, also outside the window.
    SetCapture(mWindow);
    if (message == WM_LBUTTONDBLCLK) {
      mGraphics.OnMouseDblClick(x, y, mod);
    } else {
      mGraphics.OnMouseDown(x, y, mod);
    }
  }
  if (mWindow) {
    SyncEdit();
  }
}

void IGraphicsWin::Win32Window::OnButtonUp(UINT message, WPARAM wParam, LPARAM lParam) {
  const UINT press = message == WM_RBUTTONUP ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
  if (mButton != press) {
    return;
  }
  mButton = 0;
  if (press == WM_LBUTTONDOWN && GetCapture() == mWindow) {
    ReleaseCapture();  // its WM_CAPTURECHANGED finds no gesture
  }
  IMouseMod mod = Modifiers(wParam);
  mod.L = press == WM_LBUTTONDOWN;
  mod.R = press == WM_RBUTTONDOWN;
  mGraphics.OnMouseUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), mod);
  if (mWindow) {
    SyncEdit();
  }
}

void IGraphicsWin::Win32Window::OnMouseMove(WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  if (!mTrackingLeave) {
    // WM_MOUSELEAVE tells when the pointer is gone again.
    TRACKMOUSEEVENT track{static_cast<DWORD>(sizeof(TRACKMOUSEEVENT)), TME_LEAVE, mWindow, 0};
    mTrackingLeave = TrackMouseEvent(&track) != FALSE;
  }
  if (mButton != WM_LBUTTONDOWN) {
    // For a wheel the host forwards without a position (IPlugView::onWheel).
    mGraphics.OnMouseOver(x, y);
    return;
  }
  const int dX = x - mLastX;
  const int dY = y - mLastY;
  if (dX == 0 && dY == 0) {
    return;
  }
  mLastX = x;
  mLastY = y;
  mGraphics.OnMouseDrag(x, y, dX, dY, Modifiers(wParam));
}

// Another window took the mouse in the middle of a drag (a host's dialog):
// the gesture ends where the pointer was last seen.
void IGraphicsWin::Win32Window::OnCaptureLost() {
  if (mButton != WM_LBUTTONDOWN) {
    return;
  }
  mButton = 0;
  IMouseMod mod;
  mod.L = true;
  mGraphics.OnMouseUp(mLastX, mLastY, mod);
}

void IGraphicsWin::Win32Window::OnWheel(WPARAM wParam, LPARAM lParam) {
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};  // screen coordinates
  ScreenToClient(mWindow, &point);
  const double steps = static_cast<double>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
  mGraphics.OnMouseWheel(point.x, point.y, Modifiers(GET_KEYSTATE_WPARAM(wParam)), steps);
}

void IGraphicsWin::Win32Window::OnPromptMessage(WPARAM action, LPARAM serial) {
  if (!mEdit || serial != mEditSerial) {
    return;
  }
  EndPrompt(action == kAccept);
}

void IGraphicsWin::Win32Window::EndPrompt(bool accept) {
  char text[TextPrompt::kMaxLength + 2] = {};
  if (accept) {
    GetWindowTextA(mEdit, text, static_cast<int>(sizeof text));
  }
  DestroyEdit();
  if (accept) {
    mGraphics.CommitPromptText(text);
  } else {
    mGraphics.CancelPrompt();
  }
}

LRESULT IGraphicsWin::Win32Window::OnEditColor(HDC dc) {
  const IText& style = mGraphics.GetPromptText();
  SetTextColor(dc, ColorRef(style.mTextEntryFGColor));
  SetBkColor(dc, ColorRef(style.mTextEntryBGColor));
  return reinterpret_cast<LRESULT>(mEditBrush);
}

void IGraphicsWin::Win32Window::SyncEdit() {
  if (!mGraphics.IsPrompting()) {
    DestroyEdit();
  } else if (!mEdit || !(mGraphics.GetPromptRect() == mEditRect)) {
    DestroyEdit();
    OpenEdit();
  }
}

// The box in device pixels, its font at the scaled size.

void IGraphicsWin::Win32Window::OpenEdit() {
  const IRECT rect = mGraphics.ToDevice(mGraphics.GetPromptRect());
  const IText& style = mGraphics.GetPromptText();
  mEditSerial = mEditSerial % 0x7FFF + 1;  // a child's id; never 0
  DWORD align = ES_CENTER;
  if (style.mAlign == IText::kAlignNear) {
    align = ES_LEFT;
  } else if (style.mAlign == IText::kAlignFar) {
    align = ES_RIGHT;
  }
  mEdit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | align, rect.L, rect.T, rect.W(),
                          rect.H(), mWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(mEditSerial)), ThisModule(),
                          nullptr);
  if (!mEdit) {
    return;  // the drawn prompt stays, fed by the keys the host forwards
  }
  mEditRect = mGraphics.GetPromptRect();
  mEditBrush = CreateSolidBrush(ColorRef(style.mTextEntryBGColor));
  const DWORD quality = style.mQuality == IText::kQualityNonAntiAliased ? NONANTIALIASED_QUALITY : DEFAULT_QUALITY;
  mEditFont =
      CreateFontA(mGraphics.ToDevice(style.mSize), 0, 0, 0, style.mStyle == IText::kStyleBold ? FW_BOLD : FW_NORMAL,
                  style.mStyle == IText::kStyleItalic, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                  CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH | FF_DONTCARE, style.mFont);
  if (mEditFont) {
    SendMessageW(mEdit, WM_SETFONT, reinterpret_cast<WPARAM>(mEditFont), FALSE);
  }
  SendMessageW(mEdit, EM_LIMITTEXT, TextPrompt::kMaxLength, 0);
  SetWindowTextA(mEdit, mGraphics.GetPrompt().Text().c_str());
  // All selected: the first key typed replaces the old value.
  SendMessageW(mEdit, EM_SETSEL, 0, -1);
  SetWindowLongPtrW(mEdit, GWLP_USERDATA,
                    SetWindowLongPtrW(mEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
  mFocusBefore = SetFocus(mEdit);
}

void IGraphicsWin::Win32Window::DestroyEdit() noexcept {
  if (mEdit) {
    HWND edit = std::exchange(mEdit, nullptr);
    // The keyboard goes back to whoever had it, so the host's keys work again.
    if (GetFocus() == edit) {
      SetFocus(mFocusBefore && IsWindow(mFocusBefore) ? mFocusBefore : GetParent(mWindow));
    }
    DestroyWindow(edit);
  }
  mFocusBefore = nullptr;
  mEditRect = IRECT();
  if (mEditFont) {
    DeleteObject(std::exchange(mEditFont, nullptr));
  }
  if (mEditBrush) {
    DeleteObject(std::exchange(mEditBrush, nullptr));
  }
}

void IGraphicsWin::Win32Window::EditKey(int key) {
  switch (key) {
    case IGraphics::kKeyEnter: EndPrompt(true); return;
    case IGraphics::kKeyEscape: EndPrompt(false); return;
    case IGraphics::kKeyBackspace: SendMessageW(mEdit, WM_CHAR, VK_BACK, 0); return;
    case IGraphics::kKeyDelete: SendMessageW(mEdit, WM_KEYDOWN, VK_DELETE, 0); return;
    case IGraphics::kKeyLeft: SendMessageW(mEdit, WM_KEYDOWN, VK_LEFT, 0); return;
    case IGraphics::kKeyRight: SendMessageW(mEdit, WM_KEYDOWN, VK_RIGHT, 0); return;
    case IGraphics::kKeyHome: SendMessageW(mEdit, WM_KEYDOWN, VK_HOME, 0); return;
    case IGraphics::kKeyEnd: SendMessageW(mEdit, WM_KEYDOWN, VK_END, 0); return;
    default: break;
  }
  if (key >= 0x20 && key < 0x7F) {
    SendMessageW(mEdit, WM_CHAR, static_cast<WPARAM>(key), 0);
  }
}

// ---- IGraphicsWin -------------------------------------------------------------

namespace {

bool RegisterEditorWindowClass(WNDPROC windowProc) {
  std::scoped_lock lock(ClassMutex());
  if (gClassAtom != 0) {
    return true;
  }
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = ThisModule();
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = nullptr;  // no erasing: the paint covers every pixel
  windowClass.lpszClassName = kClassName;
  gClassAtom = RegisterClassExW(&windowClass);
  if (gClassAtom == 0 && GetLastError() == ERROR_CLASS_ALREADY_EXISTS) {
    // Left by an earlier load of this module that was not unregistered; its
    // procedure may point into code that is gone.
    UnregisterClassW(kClassName, windowClass.hInstance);
    gClassAtom = RegisterClassExW(&windowClass);
  }
  return gClassAtom != 0;
}

}  // namespace

IGraphicsWin::IGraphicsWin(IEditorDelegate& delegate, int width, int height, int fps)
    : IGraphics(delegate, width, height, fps) {}

IGraphicsWin::~IGraphicsWin() { CloseWindow(); }

bool IGraphicsWin::OpenWindow(void* parent, IEventLoop*) {
  // A window closed inside a message that is still running goes when that
  // message returns, even if the host opens the editor again from there.
  std::erase_if(mClosedWindows, [](const std::unique_ptr<Win32Window>& w) { return !w->InCallback(); });
  HWND const parentWindow = static_cast<HWND>(parent);
  if (mWindow || !parentWindow || !IsWindow(parentWindow) || !RegisterEditorWindowClass(&Win32Window::WindowProc)) {
    return false;
  }
  // The window shows the frame buffer from its first paint on.
  DrawAll();
  auto window = std::make_unique<Win32Window>(*this);
  if (!window->Open(parentWindow)) {
    return false;
  }
  mWindow = std::move(window);
  return true;
}

void IGraphicsWin::CloseWindow() {
  if (!mWindow) {
    return;
  }
  // A gesture or prompt the window started must not outlive it.
  EndInteraction();
  mWindow->Close();
  if (mWindow->InCallback()) {
    mClosedWindows.push_back(std::move(mWindow));
  } else {
    mWindow.reset();
  }
}

bool IGraphicsWin::OnKeyDown(int key, const IMouseMod& mod) {
  if (!mWindow || !mWindow->HasEdit()) {
    return IGraphics::OnKeyDown(key, mod);
  }
  Win32Window* const window = mWindow.get();
  window->Bracket([window, key] { window->EditKey(key); });
  return true;
}

std::uintptr_t IGraphicsWin::NativeWindow() const {
  return mWindow ? reinterpret_cast<std::uintptr_t>(mWindow->Handle()) : 0;
}

void IGraphicsWin::OnScaleChanged() {
  if (mWindow) {
    Win32Window* const window = mWindow.get();
    window->Bracket([window] { window->Resize(); });
  }
}

float IGraphicsWin::SystemScale(void* parent) const {
  const UINT dpi = WindowDpi(static_cast<HWND>(parent));
  return dpi > 0 ? static_cast<float>(dpi) / 96.0f : 1.0f;
}

void UnregisterEditorWindowClass() {
  std::scoped_lock lock(ClassMutex());
  // Fails while a window of the class exists; the class then stays, as the
  // module does while a host holds one of its windows.
  if (gClassAtom != 0 && UnregisterClassW(kClassName, ThisModule())) {
    gClassAtom = 0;
  }
}
