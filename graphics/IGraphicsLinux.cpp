#include "graphics/IGraphicsLinux.h"

#include "framework/IEventLoop.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <locale>
#include <sstream>
#include <string>
#include <utility>

// Xlib names its font handle type Font, as the editor layer names its face
// class; Xlib's goes by another name in this file (it stays an XID).
#define Font XFont
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#undef Font

namespace {

// XEmbed, protocol version 0: the client's flags and the messages we use.
constexpr long kXEmbedVersion = 0;
constexpr long kXEmbedMapped = 1;
enum XEmbedMessage : long {
  kXEmbedEmbeddedNotify = 0,
  kXEmbedWindowDeactivate = 2,
  kXEmbedRequestFocus = 3,
  kXEmbedFocusOut = 5,
};

// What desktops commonly use for a double-click.
constexpr Time kDoubleClickMs = 400;
constexpr int kDoubleClickSlop = 4;

// Xlib reports protocol errors through one process-wide handler, and the
// default handler ends the process. A host may destroy its window (and so
// ours) before it tells us to close, so any request on our connection can
// fail. Our connection is read only inside our own calls on the UI thread;
// while one runs, this trap swallows our connection's errors and hands every
// other connection's to the handler it replaced. Traps nest.
class ErrorTrap {
public:
  explicit ErrorTrap(Display* display) : mOuter(sTrapped), mOuterPrevious(sPrevious), mErrorsBefore(sErrors) {
    const XErrorHandler replaced = XSetErrorHandler(&Handle);
    if (replaced != &Handle) {
      sPrevious = replaced;
    }
    sTrapped = display;
  }
  ~ErrorTrap() {
    XSetErrorHandler(mOuter ? &Handle : sPrevious);
    sTrapped = mOuter;
    sPrevious = mOuterPrevious;
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Errors seen since this trap was set; read after an XSync to include
  // every request made so far.
  bool Failed() const { return sErrors != mErrorsBefore; }

private:
  static int Handle(Display* display, XErrorEvent* error) {
    if (display == sTrapped) {
      ++sErrors;
      return 0;
    }
    return sPrevious ? sPrevious(display, error) : 0;
  }

  static inline Display* sTrapped = nullptr;
  static inline XErrorHandler sPrevious = nullptr;
  static inline unsigned long sErrors = 0;

  Display* mOuter;
  XErrorHandler mOuterPrevious;
  unsigned long mErrorsBefore;
};

IMouseMod Modifiers(unsigned int state) {
  IMouseMod mod;
  mod.L = (state & Button1Mask) != 0;
  mod.R = (state & Button3Mask) != 0;
  mod.S = (state & ShiftMask) != 0;
  mod.C = (state & ControlMask) != 0;
  mod.A = (state & Mod1Mask) != 0;
  return mod;
}

unsigned int ButtonMask(unsigned int button) {
  return button == Button1 ? Button1Mask : button == Button3 ? Button3Mask : 0;
}

// The prompt's keys: printable ASCII as itself, editing keys as IGraphics
// names them, anything else 0.
int PromptKey(XKeyEvent& event) {
  char text[8] = {};
  KeySym keysym = NoSymbol;
  const int length = XLookupString(&event, text, sizeof text, &keysym, nullptr);
  switch (keysym) {
    case XK_Return:
    case XK_KP_Enter: return IGraphics::kKeyEnter;
    case XK_Escape: return IGraphics::kKeyEscape;
    case XK_BackSpace: return IGraphics::kKeyBackspace;
    case XK_Delete:
    case XK_KP_Delete: return IGraphics::kKeyDelete;
    case XK_Left:
    case XK_KP_Left: return IGraphics::kKeyLeft;
    case XK_Right:
    case XK_KP_Right: return IGraphics::kKeyRight;
    case XK_Home:
    case XK_KP_Home: return IGraphics::kKeyHome;
    case XK_End:
    case XK_KP_End: return IGraphics::kKeyEnd;
    default: break;
  }
  const unsigned char c = static_cast<unsigned char>(text[0]);
  return length == 1 && c >= 0x20 && c < 0x7F ? c : 0;
}

// Xft.dpi from the server's resources (what desktops set for a HiDPI
// screen and toolkits follow), over the 96 of a plain screen; 0 when unset.
float XftScale(Display* display) {
  const char* resources = XResourceManagerString(display);
  if (!resources) {
    return 0.0f;
  }
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (!database) {
    return 0.0f;
  }
  char* type = nullptr;
  XrmValue value{};
  float scale = 0.0f;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    // The value is text; strtod would follow the host's locale.
    const std::string text(value.addr, value.size > 0 ? value.size - 1 : 0);
    double dpi = 0.0;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    if (in >> dpi && dpi > 0.0 && dpi < 96.0 * 16) {
      scale = static_cast<float>(dpi / 96.0);
    }
  }
  XrmDestroyDatabase(database);
  return scale;
}

}  // namespace

class IGraphicsLinux::XWindow {
public:
  XWindow(IGraphics& graphics, IEventLoop& loop) : mGraphics(graphics), mLoop(loop) {}
  ~XWindow() { Close(); }
  XWindow(const XWindow&) = delete;
  XWindow& operator=(const XWindow&) = delete;

  bool Open(Window parent, std::function<void()> onReadable, std::function<void()> onTimer);
  void Close() noexcept;

  void OnReadable();
  void OnTimer();

  Window Id() const { return mDisplay ? mWindow : 0; }
  // The window and its image take the editor's current size.
  void Resize();
  bool InCallback() const { return mDepth > 0; }
  // Brackets a callback, so that a close from inside it can wait for its end.
  void Enter() { ++mDepth; }
  bool Leave() { return --mDepth == 0; }

private:
  bool CreateWindow(Window parent);
  bool CreateImage();
  bool Register(std::function<void()> onReadable, std::function<void()> onTimer);

  void DrainEvents();
  void Dispatch(XEvent& event);
  void OnButtonPress(const XButtonEvent& event);
  void OnButtonRelease(const XButtonEvent& event);
  void OnMotion(XMotionEvent event);
  void OnKeyPress(XKeyEvent& event);
  void OnClientMessage(const XClientMessageEvent& event);
  void OnFocusOut(const XFocusChangeEvent& event);
  bool IsDoubleClick(const XButtonEvent& event);
  void LoseGesture();
  void TakeKeyboard(Time time);
  void ReturnKeyboard();
  void Paint(IRECT area);

  IGraphics& mGraphics;
  IEventLoop& mLoop;
  int mDepth = 0;

  Display* mDisplay = nullptr;
  Window mWindow = 0;
  Colormap mColormap = 0;
  GC mGC = nullptr;
  XImage* mImage = nullptr;
  Atom mXEmbed = 0;
  // Destroyed under us with the host's window: nothing more is drawn.
  bool mGone = false;
  // The XEmbed embedder, once it has announced itself; it gives us the
  // keyboard when asked.
  Window mEmbedder = 0;
  // Whether we took the X focus for a prompt, and who had it before.
  bool mHoldsFocus = false;
  Window mFocusBefore = 0;
  IEventLoop::Handle mFdHandle = IEventLoop::kNoHandle;
  IEventLoop::Handle mTimerHandle = IEventLoop::kNoHandle;

  // The button that started the gesture in progress (0: none), and where the
  // pointer was at the last event of that gesture.
  unsigned int mButton = 0;
  int mLastX = 0;
  int mLastY = 0;
  // The last single left click, for telling a double-click.
  bool mHaveClick = false;
  Time mClickTime = 0;
  int mClickX = 0;
  int mClickY = 0;
};

bool IGraphicsLinux::XWindow::Open(Window parent, std::function<void()> onReadable, std::function<void()> onTimer) {
  mDisplay = XOpenDisplay(nullptr);
  if (!mDisplay) {
    return false;
  }
  bool created = false;
  {
    ErrorTrap trap(mDisplay);
    created = CreateWindow(parent) && CreateImage();
    XSync(mDisplay, False);
    created = created && !trap.Failed();
  }
  if (!created || !Register(std::move(onReadable), std::move(onTimer))) {
    Close();
    return false;
  }
  return true;
}

bool IGraphicsLinux::XWindow::CreateWindow(Window parent) {
  const int screen = DefaultScreen(mDisplay);
  // A visual of our own rather than the parent's, so that the frame buffer's
  // 0x00RRGGBB pixels go out as they are, whatever the host's window uses.
  XVisualInfo visual{};
  if (!XMatchVisualInfo(mDisplay, screen, 24, TrueColor, &visual) || visual.red_mask != 0xFF0000 ||
      visual.green_mask != 0xFF00 || visual.blue_mask != 0xFF) {
    return false;
  }
  mColormap = XCreateColormap(mDisplay, RootWindow(mDisplay, screen), visual.visual, AllocNone);
  XSetWindowAttributes attributes{};
  // No background: the server never clears the window before we paint it.
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.colormap = mColormap;
  // Every motion, not only with a button held: a wheel the host forwards
  // through IPlugView::onWheel goes to the control under the pointer.
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                          LeaveWindowMask | KeyPressMask | FocusChangeMask | StructureNotifyMask;
  mWindow = XCreateWindow(mDisplay, parent, 0, 0, static_cast<unsigned int>(mGraphics.WindowWidth()),
                          static_cast<unsigned int>(mGraphics.WindowHeight()), 0, 24, InputOutput, visual.visual,
                          CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
  if (!mWindow) {
    return false;
  }
  mXEmbed = XInternAtom(mDisplay, "_XEMBED", False);
  const Atom info = XInternAtom(mDisplay, "_XEMBED_INFO", False);
  const long infoData[2] = {kXEmbedVersion, kXEmbedMapped};
  XChangeProperty(mDisplay, mWindow, info, info, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(infoData),
                  2);
  XGCValues values{};
  values.graphics_exposures = False;
  mGC = XCreateGC(mDisplay, mWindow, GCGraphicsExposures, &values);
  // Hosts that do not speak XEmbed expect the child to show itself.
  XMapWindow(mDisplay, mWindow);
  return mGC != nullptr;
}

bool IGraphicsLinux::XWindow::CreateImage() {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(mDisplay, mWindow, &attributes)) {
    return false;
  }
  // The image borrows the frame buffer; Paint points it there each time.
  mImage = XCreateImage(mDisplay, attributes.visual, 24, ZPixmap, 0, nullptr,
                        static_cast<unsigned int>(mGraphics.WindowWidth()),
                        static_cast<unsigned int>(mGraphics.WindowHeight()), 32, mGraphics.WindowWidth() * 4);
  if (!mImage || mImage->bits_per_pixel != 32) {
    return false;
  }
  // Our pixels are native 32-bit words; Xlib reorders them if the server
  // wants the other byte order.
  mImage->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  return true;
}

bool IGraphicsLinux::XWindow::Register(std::function<void()> onReadable, std::function<void()> onTimer) {
  mFdHandle = mLoop.AddFd(ConnectionNumber(mDisplay), std::move(onReadable));
  if (mFdHandle == IEventLoop::kNoHandle) {
    return false;
  }
  mTimerHandle = mLoop.AddTimer(std::max(1, 1000 / std::max(1, mGraphics.FPS())), std::move(onTimer));
  return mTimerHandle != IEventLoop::kNoHandle;
}

void IGraphicsLinux::XWindow::Close() noexcept {
  if (mFdHandle != IEventLoop::kNoHandle) {
    mLoop.RemoveFd(std::exchange(mFdHandle, IEventLoop::kNoHandle));
  }
  if (mTimerHandle != IEventLoop::kNoHandle) {
    mLoop.RemoveTimer(std::exchange(mTimerHandle, IEventLoop::kNoHandle));
  }
  if (!mDisplay) {
    return;
  }
  ErrorTrap trap(mDisplay);
  if (mImage) {
    mImage->data = nullptr;  // borrowed, not Xlib's to free
    XDestroyImage(mImage);
    mImage = nullptr;
  }
  if (mGC) {
    XFreeGC(mDisplay, mGC);
  }
  if (mWindow && !mGone) {
    XDestroyWindow(mDisplay, mWindow);
  }
  if (mColormap) {
    XFreeColormap(mDisplay, mColormap);
  }
  // Closing syncs, so every error of ours arrives while the trap is set.
  XCloseDisplay(std::exchange(mDisplay, nullptr));
}

void IGraphicsLinux::XWindow::OnReadable() {
  if (!mDisplay) {
    return;
  }
  ErrorTrap trap(mDisplay);
  DrainEvents();
  ReturnKeyboard();
  if (mDisplay) {
    XFlush(mDisplay);
  }
}

void IGraphicsLinux::XWindow::OnTimer() {
  if (!mDisplay) {
    return;
  }
  ErrorTrap trap(mDisplay);
  // Xlib may have read events into its queue while waiting for a reply; the
  // descriptor would not wake us for those.
  DrainEvents();
  ReturnKeyboard();
  if (!mDisplay) {
    return;
  }
  const IRECT changed = mGraphics.Refresh();
  if (mDisplay && !changed.Empty()) {
    Paint(changed);
  }
  if (mDisplay) {
    XFlush(mDisplay);
  }
}

// Every handler may reach the host (an edit, a context menu), and the host
// may close the window from there: mDisplay is checked after each one.
void IGraphicsLinux::XWindow::DrainEvents() {
  while (mDisplay && XPending(mDisplay) > 0) {
    XEvent event;
    XNextEvent(mDisplay, &event);
    Dispatch(event);
  }
}

void IGraphicsLinux::XWindow::Dispatch(XEvent& event) {
  switch (event.type) {
    case Expose:
      Paint({event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
             event.xexpose.y + event.xexpose.height});
      break;
    case ButtonPress: OnButtonPress(event.xbutton); break;
    case ButtonRelease: OnButtonRelease(event.xbutton); break;
    case MotionNotify: OnMotion(event.xmotion); break;
    case EnterNotify: mGraphics.OnMouseOver(event.xcrossing.x, event.xcrossing.y); break;
    case LeaveNotify:
      // A grab's own crossings say nothing of where the pointer is.
      if (event.xcrossing.mode == NotifyNormal) {
        mGraphics.OnMouseOut();
      }
      break;
    case KeyPress: OnKeyPress(event.xkey); break;
    case FocusOut: OnFocusOut(event.xfocus); break;
    case ClientMessage: OnClientMessage(event.xclient); break;
    case UnmapNotify:
      if (event.xunmap.window == mWindow) {
        LoseGesture();
      }
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == mWindow) {
        mGone = true;
        LoseGesture();
      }
      break;
    default: break;
  }
}

void IGraphicsLinux::XWindow::OnButtonPress(const XButtonEvent& event) {
  IMouseMod mod = Modifiers(event.state);
  if (event.button == Button4 || event.button == Button5) {
    mGraphics.OnMouseWheel(event.x, event.y, mod, event.button == Button4 ? 1.0 : -1.0);
    return;
  }
  if (event.button != Button1 && event.button != Button3) {
    return;
  }
  // A gesture whose release went elsewhere (to a host's menu) is over.
  if (mButton != 0 && (event.state & ButtonMask(mButton)) == 0) {
    LoseGesture();
  }
  if (mButton != 0) {
    return;
  }
  mButton = event.button;
  mLastX = event.x;
  mLastY = event.y;
  mod.L = event.button == Button1;
  mod.R = event.button == Button3;
  const bool wasPrompting = mGraphics.IsPrompting();
  if (event.button == Button3) {
    // The press grabbed the pointer for us; a context menu the host opens
    // from here needs it.
    XUngrabPointer(mDisplay, event.time);
    XFlush(mDisplay);
    mGraphics.OnMouseDown(event.x, event.y, mod);
  } else {
    // Keep the pointer while dragging, also outside the window.
    XGrabPointer(mDisplay, mWindow, False, ButtonPressMask | ButtonReleaseMask | ButtonMotionMask, GrabModeAsync,
                 GrabModeAsync, None, None, event.time);
    if (IsDoubleClick(event)) {
      mGraphics.OnMouseDblClick(event.x, event.y, mod);
    } else {
      mGraphics.OnMouseDown(event.x, event.y, mod);
    }
  }
  if (mDisplay && !wasPrompting && mGraphics.IsPrompting()) {
    TakeKeyboard(event.time);
  }
}

// The window went away under a held button, or the release went to another
// window: the release will not come, so the gesture ends here.
void IGraphicsLinux::XWindow::LoseGesture() {
  if (mButton != 0) {
    mButton = 0;
    mGraphics.EndInteraction();
  }
}

bool IGraphicsLinux::XWindow::IsDoubleClick(const XButtonEvent& event) {
  const bool isDouble = mHaveClick && event.time - mClickTime <= kDoubleClickMs &&
                        std::abs(event.x - mClickX) <= kDoubleClickSlop &&
                        std::abs(event.y - mClickY) <= kDoubleClickSlop;
  // A third click starts a new pair.
  mHaveClick = !isDouble;
  mClickTime = event.time;
  mClickX = event.x;
  mClickY = event.y;
  return isDouble;
}

void IGraphicsLinux::XWindow::OnButtonRelease(const XButtonEvent& event) {
  if (event.button != mButton) {
    return;
  }
  mButton = 0;
  if (event.button == Button1) {
    XUngrabPointer(mDisplay, event.time);
  }
  IMouseMod mod = Modifiers(event.state);
  mod.L = event.button == Button1;
  mod.R = event.button == Button3;
  mGraphics.OnMouseUp(event.x, event.y, mod);
}

void IGraphicsLinux::XWindow::OnMotion(XMotionEvent event) {
  // Only the newest of a run of motions matters; the movement adds up.
  while (XPending(mDisplay) > 0) {
    XEvent next;
    XPeekEvent(mDisplay, &next);
    if (next.type != MotionNotify) {
      break;
    }
    XNextEvent(mDisplay, &next);
    event = next.xmotion;
  }
  if (mButton == 0) {
    mGraphics.OnMouseOver(event.x, event.y);
    return;
  }
  const int dX = event.x - mLastX;
  const int dY = event.y - mLastY;
  if (dX == 0 && dY == 0) {
    return;
  }
  mLastX = event.x;
  mLastY = event.y;
  mGraphics.OnMouseDrag(event.x, event.y, dX, dY, Modifiers(event.state));
}

void IGraphicsLinux::XWindow::OnKeyPress(XKeyEvent& event) {
  const int key = PromptKey(event);
  if (key != 0 && mGraphics.IsPrompting()) {
    mGraphics.OnKeyDown(key, Modifiers(event.state));
  }
}

void IGraphicsLinux::XWindow::OnFocusOut(const XFocusChangeEvent& event) {
  // Focus moving inside our window or following the pointer is not a loss.
  if (event.detail == NotifyInferior || event.detail == NotifyPointer || event.mode == NotifyGrab ||
      event.mode == NotifyUngrab) {
    return;
  }
  // Whoever took the focus keeps it.
  mHoldsFocus = false;
  mGraphics.OnFocusLost();
}

void IGraphicsLinux::XWindow::OnClientMessage(const XClientMessageEvent& event) {
  if (event.message_type != mXEmbed || event.format != 32) {
    return;
  }
  switch (event.data.l[1]) {
    case kXEmbedEmbeddedNotify: mEmbedder = static_cast<Window>(event.data.l[3]); break;
    case kXEmbedFocusOut:
    case kXEmbedWindowDeactivate: mGraphics.OnFocusLost(); break;
    default: break;
  }
}

// The prompt needs the keys. An XEmbed embedder keeps the X focus itself and
// forwards key events, so it is asked; from any other host's window ours
// takes the focus while the prompt is open and hands it back afterwards, so
// that the host's own keys work again.
void IGraphicsLinux::XWindow::TakeKeyboard(Time time) {
  if (mEmbedder) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = mEmbedder;
    message.xclient.message_type = mXEmbed;
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(time);
    message.xclient.data.l[1] = kXEmbedRequestFocus;
    XSendEvent(mDisplay, mEmbedder, False, NoEventMask, &message);
  } else {
    int revertTo = 0;
    XGetInputFocus(mDisplay, &mFocusBefore, &revertTo);
    XSetInputFocus(mDisplay, mWindow, RevertToParent, time);
    mHoldsFocus = true;
  }
  XFlush(mDisplay);
}

void IGraphicsLinux::XWindow::ReturnKeyboard() {
  if (!mHoldsFocus || !mDisplay || mGraphics.IsPrompting()) {
    return;
  }
  mHoldsFocus = false;
  // PointerRoot and None are values XSetInputFocus takes as well.
  XSetInputFocus(mDisplay, mFocusBefore, RevertToParent, CurrentTime);
}

void IGraphicsLinux::XWindow::Resize() {
  if (!mDisplay || mGone) {
    return;
  }
  ErrorTrap trap(mDisplay);
  XResizeWindow(mDisplay, mWindow, static_cast<unsigned int>(mGraphics.WindowWidth()),
                static_cast<unsigned int>(mGraphics.WindowHeight()));
  if (mImage) {
    mImage->data = nullptr;  // borrowed, not Xlib's to free
    XDestroyImage(mImage);
    mImage = nullptr;
  }
  if (!CreateImage()) {
    // Without an image nothing can be shown; the window stays, blank.
    mGone = true;
    return;
  }
  Paint(IRECT(0, 0, mGraphics.WindowWidth(), mGraphics.WindowHeight()));
  XFlush(mDisplay);
}

void IGraphicsLinux::XWindow::Paint(IRECT area) {
  area.L = std::max(area.L, 0);
  area.T = std::max(area.T, 0);
  area.R = std::min(area.R, mGraphics.WindowWidth());
  area.B = std::min(area.B, mGraphics.WindowHeight());
  if (mGone || area.Empty()) {
    return;
  }
  mImage->data = reinterpret_cast<char*>(const_cast<uint32_t*>(mGraphics.Pixels()));
  XPutImage(mDisplay, mWindow, mGC, mImage, area.L, area.T, area.L, area.T, static_cast<unsigned int>(area.W()),
            static_cast<unsigned int>(area.H()));
}

// ---- IGraphicsLinux -----------------------------------------------------------

IGraphicsLinux::IGraphicsLinux(IEditorDelegate& delegate, int width, int height, int fps)
    : IGraphics(delegate, width, height, fps) {}

IGraphicsLinux::~IGraphicsLinux() { CloseWindow(); }

bool IGraphicsLinux::OpenWindow(void* parent, IEventLoop* loop) {
  if (mWindow || !parent || !loop) {
    return false;
  }
  // The window shows the frame buffer from its first expose on.
  DrawAll();
  auto window = std::make_unique<XWindow>(*this, *loop);
  XWindow* const w = window.get();
  // A callback brackets itself, so that a window the host closes from inside
  // it is deleted only once the callback has returned.
  auto bracket = [this, w](void (XWindow::*callback)()) {
    w->Enter();
    (w->*callback)();
    if (w->Leave()) {
      std::erase_if(mClosedWindows, [w](const std::unique_ptr<XWindow>& closed) { return closed.get() == w; });
    }
  };
  if (!window->Open(
          static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent)), [bracket] { bracket(&XWindow::OnReadable); },
          [bracket] { bracket(&XWindow::OnTimer); })) {
    return false;
  }
  mWindow = std::move(window);
  return true;
}

void IGraphicsLinux::CloseWindow() {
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

std::uintptr_t IGraphicsLinux::NativeWindow() const { return mWindow ? mWindow->Id() : 0; }

void IGraphicsLinux::OnScaleChanged() {
  if (mWindow) {
    mWindow->Resize();
  }
}

// One short connection of its own: the host's display is the one DISPLAY
// names, as for the window itself.
float IGraphicsLinux::SystemScale(void*) const {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    return 1.0f;
  }
  const float scale = XftScale(display);
  XCloseDisplay(display);
  return scale > 0.0f ? scale : 1.0f;
}
