#pragma once
// The test host's own window, on its own X connection: the parent it hands
// to the plug-in's view, the real pointer and key events it sends with
// XTest, captures of the plug-in's child window, and, when asked to, the
// embedder's half of XEmbed.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace windowtest {

class HostWindow {
public:
  // A mapped top-level window of the editor's size, away from the screen's
  // edges so that a drag can leave it. Throws std::runtime_error without a
  // display.
  HostWindow(int width, int height);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // The parent as IPlugView::attached takes it: the XID in the pointer.
  void* Parent() const;
  // The plug-in's windows in the parent (0 or 1 when it behaves).
  int ChildCount() const;
  // The first of them, 0 when there is none.
  unsigned long Child() const;
  // Every window in the parent, the oldest first (X's stacking order).
  std::vector<unsigned long> Children() const;
  // A small mapped window of the host's own in the parent's corner, beside
  // the plug-in's, as a host's other widget; its XID.
  unsigned long AddSibling();
  // Runs action while a thread on an X connection of its own keeps making
  // windows in the parent, as a host whose other widgets appear at the
  // moment the plug-in makes its window; returns theirs. They go when
  // action has returned.
  std::vector<unsigned long> AddSiblingsWhile(const std::function<void()>& action);

  // Pointer and keys, through XTest; coordinates relative to the child.
  void MoveTo(int x, int y);
  void Press(int button);
  void Release(int button);
  void Click(int x, int y, int button = 1);
  // A key by its keysym name ("1", "period", "Return", "Shift_L").
  void KeyDown(const char* keysym);
  void KeyUp(const char* keysym);
  void Type(const char* keysym);
  // Clears a prompt's text with BackSpace (it opens with the current value),
  // types a text of digits, '.' and '-', then Return.
  void TypeText(const std::string& text);
  // Gives the X focus to the parent, as a host does when the user clicks
  // into its own window.
  void FocusParent();
  // The window that has the X focus (or PointerRoot, None).
  unsigned long FocusedWindow() const;
  // Hides the child, as a host may hide an editor.
  void UnmapChild();
  // Lays another window over the parent and takes it away again, so that
  // the child must repaint what it showed.
  void CoverAndUncover();
  // Waits until the server has handled everything sent so far.
  void Sync();
  // The host's window takes a new size, as a host's does for resizeView.
  void Resize(int width, int height);
  // The child's size, {0, 0} when there is none.
  std::pair<int, int> ChildSize() const;
  // Sets Xft.dpi in the server's resources, as a desktop's settings do;
  // 0 takes the resources away.
  void SetXftDpi(int dpi);

  // The child's pixels, 0x00RRGGBB row after row; empty when there is none.
  std::vector<std::uint32_t> CaptureChild(int width, int height) const;
  // _XEMBED_INFO of the child: {version, flags}, empty when absent.
  std::vector<long> ChildXEmbedInfo() const;

  // The embedder's half of XEmbed.
  void SendXEmbed(long message, long detail = 0, long data1 = 0, long data2 = 0);
  void SendEmbeddedNotify();
  // Reads the host's own events: counts the XEmbed focus requests, and while
  // forwarding is on sends the key events the parent gets on to the child.
  void Pump();
  void ForwardKeys(bool on) { mForwardKeys = on; }
  int FocusRequests() const { return mFocusRequests; }

private:
  // The Xlib Display, kept opaque so that Xlib's macros stay out of tests.
  void* mConnection = nullptr;
  unsigned long mParent = 0;
  unsigned long mXEmbed = 0;
  bool mForwardKeys = false;
  int mFocusRequests = 0;
};

}  // namespace windowtest
