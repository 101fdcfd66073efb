/*
 * Plays the X11 host: it owns a parent window on its own display connection, fakes pointer and key
 * input through XTest, and inspects or captures the child embedded in the parent. Requests are
 * mostly followed by XSync, so the server has handled them before the caller goes on. Key presses
 * that arrive at the parent wait in the connection's queue until Pump() forwards them, and Pump()
 * also counts the child's requests for focus.
 */
#include "tests/x11/HostWindow.h"

#include <atomic>
#include <stdexcept>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace windowtest {

namespace {
// The parent's place on the root window. MoveTo adds it and CoverAndUncover covers from it, so all
// three must agree.
constexpr int kLeft = 100;
constexpr int kTop = 120;
constexpr long kXEmbedEmbeddedNotify = 0;
constexpr long kXEmbedRequestFocus = 3;
}  // namespace

namespace {
Display* Dpy(void* connection) { return static_cast<Display*>(connection); }
}  // namespace

HostWindow::HostWindow(int width, int height) {
  mConnection = XOpenDisplay(nullptr);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!Dpy(mConnection) || !XTestQueryExtension(Dpy(mConnection), &event, &error, &major, &minor)) {
    // A constructor that throws gets no destructor call, so the connection is closed here.
    if (Dpy(mConnection)) XCloseDisplay(Dpy(mConnection));
    throw std::runtime_error("no X display with XTest");
  }
  const int screen = DefaultScreen(Dpy(mConnection));
  mParent = XCreateSimpleWindow(Dpy(mConnection), RootWindow(Dpy(mConnection), screen), kLeft, kTop,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                BlackPixel(Dpy(mConnection), screen), WhitePixel(Dpy(mConnection), screen));
  // Selecting key events is what brings them to Pump(); the substructure mask reports changes to
  // the children.
  XSelectInput(Dpy(mConnection), mParent, KeyPressMask | KeyReleaseMask | SubstructureNotifyMask);
  mXEmbed = XInternAtom(Dpy(mConnection), "_XEMBED", False);
  XMapWindow(Dpy(mConnection), mParent);
  // The editor uses another connection, so the parent must exist on the server before its id is
  // handed out.
  XSync(Dpy(mConnection), False);
}

HostWindow::~HostWindow() {
  XDestroyWindow(Dpy(mConnection), mParent);
  XCloseDisplay(Dpy(mConnection));
}

// NOLINTNEXTLINE(performance-no-int-to-ptr): hosts pass the XID in the pointer.
void* HostWindow::Parent() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(mParent)); }

namespace {
// Lists the children from the bottom of the stack to the top. Xlib allocates the list, which is
// therefore copied and freed; a failed query gives an empty vector.
std::vector<Window> QueryChildren(Display* display, Window parent) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> out;
  if (XQueryTree(display, parent, &root, &up, &children, &count)) {
    out.assign(children, children + count);
    if (children) XFree(children);
  }
  return out;
}
}  // namespace

int HostWindow::ChildCount() const {
  XSync(Dpy(mConnection), False);
  return static_cast<int>(QueryChildren(Dpy(mConnection), mParent).size());
}

// Takes the lowest window in the stack. New windows are placed on top, so a sibling added after
// the editor's window does not replace it here; with no children the result is 0.
unsigned long HostWindow::Child() const {
  const std::vector<Window> children = QueryChildren(Dpy(mConnection), mParent);
  return children.empty() ? 0 : children.front();
}

std::vector<unsigned long> HostWindow::Children() const {
  XSync(Dpy(mConnection), False);
  const std::vector<Window> children = QueryChildren(Dpy(mConnection), mParent);
  return {children.begin(), children.end()};
}

unsigned long HostWindow::AddSibling() {
  Display* display = Dpy(mConnection);
  const int screen = DefaultScreen(display);
  const Window sibling =
      XCreateSimpleWindow(display, mParent, 0, 0, 1, 1, 0, BlackPixel(display, screen), BlackPixel(display, screen));
  XMapWindow(display, sibling);
  XSync(display, False);
  return sibling;
}

// Creates siblings on a second connection and thread while the action runs, so that the parent's
// list of children changes under it. The separate connection keeps the two threads from sharing a
// Display. Only the maker touches the vector until the join, which makes it ready to return.
std::vector<unsigned long> HostWindow::AddSiblingsWhile(const std::function<void()>& action) {
  Display* other = XOpenDisplay(nullptr);
  if (!other) throw std::runtime_error("no X display");
  std::vector<unsigned long> made;
  std::atomic<bool> done = false;
  std::atomic<bool> started = false;
  std::thread maker([&] {
    while (!done) {
      made.push_back(XCreateSimpleWindow(other, mParent, 0, 0, 1, 1, 0, 0, 0));
      XSync(other, False);
      started = true;
    }
  });
  while (!started) std::this_thread::yield();
  // The wait above ensures that at least one sibling exists before the action begins.
  action();
  done = true;
  maker.join();
  // Closing the connection takes its windows away.
  XCloseDisplay(other);
  XSync(Dpy(mConnection), False);
  // The ids name windows that are already gone; they serve to recognise them, not to use them.
  return made;
}

void HostWindow::MoveTo(int x, int y) {
  // XTest takes root coordinates, and -1 means the screen the pointer is on: (10, 20) in the
  // parent is sent as (110, 140).
  XTestFakeMotionEvent(Dpy(mConnection), -1, kLeft + x, kTop + y, CurrentTime);
  XSync(Dpy(mConnection), False);
}

void HostWindow::Press(int button) {
  // The event carries no position: the server uses the pointer's, so MoveTo has to come first.
  XTestFakeButtonEvent(Dpy(mConnection), static_cast<unsigned>(button), True, CurrentTime);
  XSync(Dpy(mConnection), False);
}

void HostWindow::Release(int button) {
  XTestFakeButtonEvent(Dpy(mConnection), static_cast<unsigned>(button), False, CurrentTime);
  XSync(Dpy(mConnection), False);
}

void HostWindow::Click(int x, int y, int button) {
  MoveTo(x, y);
  Press(button);
  Release(button);
}

void HostWindow::KeyDown(const char* keysym) {
  // The name becomes a key of the current keyboard map. No modifier is pressed with it, so a
  // symbol that needs Shift has to have Shift held through KeyDown.
  const KeyCode code = XKeysymToKeycode(Dpy(mConnection), XStringToKeysym(keysym));
  XTestFakeKeyEvent(Dpy(mConnection), code, True, CurrentTime);
  XSync(Dpy(mConnection), False);
}

void HostWindow::KeyUp(const char* keysym) {
  const KeyCode code = XKeysymToKeycode(Dpy(mConnection), XStringToKeysym(keysym));
  XTestFakeKeyEvent(Dpy(mConnection), code, False, CurrentTime);
  XSync(Dpy(mConnection), False);
}

void HostWindow::Type(const char* keysym) {
  KeyDown(keysym);
  KeyUp(keysym);
}

void HostWindow::TypeText(const std::string& text) {
  // Clears up to 12 characters before the cursor, so that the new text replaces the old.
  for (int i = 0; i < 12; ++i) Type("BackSpace");
  for (const char c : text) {
    // Digits and letters are their own keysym names, but punctuation has words: "-4.5" is typed as
    // minus, 4, period, 5.
    const std::string name = c == '.' ? "period" : c == '-' ? "minus" : std::string(1, c);
    Type(name.c_str());
  }
  Type("Return");
}

void HostWindow::FocusParent() {
  XSetInputFocus(Dpy(mConnection), mParent, RevertToParent, CurrentTime);
  XSync(Dpy(mConnection), False);
}

// The answer need not be a window: X also returns 0 for no focus and 1 for focus that follows the
// pointer.
unsigned long HostWindow::FocusedWindow() const {
  Window focus = 0;
  int revertTo = 0;
  XGetInputFocus(Dpy(mConnection), &focus, &revertTo);
  return focus;
}

void HostWindow::UnmapChild() {
  XUnmapWindow(Dpy(mConnection), Child());
  XSync(Dpy(mConnection), False);
}

void HostWindow::CoverAndUncover() {
  Display* display = Dpy(mConnection);
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  // Keeps a window manager, if there is one, from moving or framing the cover.
  attributes.override_redirect = True;
  attributes.background_pixel = WhitePixel(display, screen);
  const Window cover = XCreateWindow(display, RootWindow(display, screen), kLeft, kTop, 700, 260, 0, CopyFromParent,
                                     InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, cover);
  // The cover must really be on the screen before it is destroyed; its removal then exposes the
  // area below.
  XSync(display, False);
  XDestroyWindow(display, cover);
  XSync(display, False);
}

void HostWindow::Sync() { XSync(Dpy(mConnection), False); }

std::vector<std::uint32_t> HostWindow::CaptureChild(int width, int height) const {
  const Window child = Child();
  if (!child) return {};
  // The child has to be mapped and the rectangle has to lie inside it, or the server answers with
  // an error instead of an image.
  XImage* image = XGetImage(Dpy(mConnection), child, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    // XGetPixel returns an unsigned long; the mask keeps the 24 colour bits, the same form the
    // offscreen rendering has.
    for (int x = 0; x < width; ++x) pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
  }
  XDestroyImage(image);
  return pixels;
}

std::vector<long> HostWindow::ChildXEmbedInfo() const {
  const Window child = Child();
  if (!child) return {};
  const Atom info = XInternAtom(Dpy(mConnection), "_XEMBED_INFO", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> out;
  // Asks for at most two 32-bit items. A property of another type still returns Success but
  // without its data, hence the checks of type and format.
  if (XGetWindowProperty(Dpy(mConnection), child, info, 0, 2, False, info, &type, &format, &count, &after, &data) ==
          Success &&
      type == info && format == 32) {
    // Xlib delivers format 32 as an array of long, even where long has 64 bits.
    const long* values = reinterpret_cast<const long*>(data);
    out.assign(values, values + count);
  }
  if (data) XFree(data);
  return out;
}

// Sends one XEMBED message to the child: the time comes first, then the message code, its detail
// and two data words.
void HostWindow::SendXEmbed(long message, long detail, long data1, long data2) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = Child();
  event.xclient.message_type = mXEmbed;
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = message;
  event.xclient.data.l[2] = detail;
  event.xclient.data.l[3] = data1;
  event.xclient.data.l[4] = data2;
  // With an empty event mask the server delivers to the client that created the window, whatever
  // events it has selected.
  XSendEvent(Dpy(mConnection), event.xclient.window, False, NoEventMask, &event);
  XSync(Dpy(mConnection), False);
}

// The first data word tells the child which window embeds it.
void HostWindow::SendEmbeddedNotify() { SendXEmbed(kXEmbedEmbeddedNotify, 0, static_cast<long>(mParent), 0); }

void HostWindow::Pump() {
  // XNextEvent blocks on an empty queue, so it is called only while events are pending.
  while (XPending(Dpy(mConnection)) > 0) {
    XEvent event;
    XNextEvent(Dpy(mConnection), &event);
    if (event.type == ClientMessage && event.xclient.message_type == mXEmbed &&
        event.xclient.data.l[1] == kXEmbedRequestFocus) {
      ++mFocusRequests;
    } else if ((event.type == KeyPress || event.type == KeyRelease) && mForwardKeys && Child()) {
      // The event was addressed to the parent; it must name the child before it is sent on.
      event.xkey.window = Child();
      XSendEvent(Dpy(mConnection), Child(), False, NoEventMask, &event);
    }
  }
  // The forwarded keys may still sit in the output buffer, and this sends them without waiting for
  // the server.
  XFlush(Dpy(mConnection));
}

}  // namespace windowtest

namespace windowtest {

void HostWindow::Resize(int width, int height) {
  XResizeWindow(Dpy(mConnection), mParent, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(Dpy(mConnection), False);
}

std::pair<int, int> HostWindow::ChildSize() const {
  const Window child = Child();
  Window root = 0;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  // The test for a child comes first, so no geometry is asked of window 0; both failures give {0,
  // 0}.
  if (!child || !XGetGeometry(Dpy(mConnection), child, &root, &x, &y, &width, &height, &border, &depth)) return {0, 0};
  return {static_cast<int>(width), static_cast<int>(height)};
}

// Replaces the whole resource string on the root window, or removes it for 0. Xlib reads this
// property when a display is opened, so set it before the editor connects.
void HostWindow::SetXftDpi(int dpi) {
  Display* display = Dpy(mConnection);
  const Window root = DefaultRootWindow(display);
  if (dpi == 0) {
    XDeleteProperty(display, root, XA_RESOURCE_MANAGER);
  } else {
    const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
    // Format 8 counts bytes, without the terminator: a dpi of 144 makes 13.
    XChangeProperty(display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.c_str()), static_cast<int>(resources.size()));
  }
  XSync(display, False);
}

}  // namespace windowtest
