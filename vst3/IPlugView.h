/*
 * Declares the editor window's side and the host's side of embedding a plug-in view. The host
 * checks the platform type, sets the frame and attaches the view to a parent window; from then on
 * sizes, keys and focus arrive through IPlugView, while the view asks for a new size through
 * IPlugFrame. On Linux the same frame leads to the run loop that delivers timers and descriptor
 * events.
 */
#pragma once
#include "vst3/FUnknown.h"

namespace vst3 {

// Edges, not a width and height: the width is right - left, so 10 to 410 is 400 wide.
struct ViewRect {
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
};

// Platform types are compared as text, not by pointer, because the host passes its own copy of the
// string.
inline constexpr const char8* kPlatformTypeHWND = "HWND";
inline constexpr const char8* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// Declared ahead because the view and the frame name each other in their methods.
class IPlugFrame;

// The virtual key codes of onKeyDown/onKeyUp that a text field needs, and the
// modifier bits.
enum VirtualKeyCodes : int16 {
  kKeyBack = 1,
  kKeyReturn = 4,
  kKeyEscape = 6,
  kKeyEnd = 9,
  kKeyHome = 10,
  kKeyLeft = 11,
  kKeyRight = 13,
  kKeyEnter = 19,
  kKeyDelete = 22,
};
// Bits that can be combined: Shift with Control arrives as 1 | 8 = 9, so test single bits.
enum KeyModifier : int16 { kShiftKey = 1 << 0, kAlternateKey = 1 << 1, kCommandKey = 1 << 2, kControlKey = 1 << 3 };

// The plug-in's editor window, embedded into a window of the host.
class IPlugView : public FUnknown {
public:
  virtual tresult PLUGIN_API isPlatformTypeSupported(FIDString type) = 0;
  // type says what parent really is: a window handle for "HWND", an X11 window ID carried in the
  // pointer for "X11EmbedWindowID".
  virtual tresult PLUGIN_API attached(void* parent, FIDString type) = 0;
  virtual tresult PLUGIN_API removed() = 0;
  virtual tresult PLUGIN_API onWheel(float distance) = 0;
  virtual tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult PLUGIN_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult PLUGIN_API getSize(ViewRect* size) = 0;
  virtual tresult PLUGIN_API onSize(ViewRect* newSize) = 0;
  virtual tresult PLUGIN_API onFocus(TBool state) = 0;
  virtual tresult PLUGIN_API setFrame(IPlugFrame* frame) = 0;
  virtual tresult PLUGIN_API canResize() = 0;
  // rect is both input and output: the view changes the proposed size in place to one it accepts.
  virtual tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) = 0;

  static constexpr Uid iid = makeUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

protected:
  ~IPlugView() = default;
};

class IPlugFrame : public FUnknown {
public:
  // A request to the host, which answers by calling the view's onSize.
  virtual tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) = 0;

  static constexpr Uid iid = makeUid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

protected:
  ~IPlugFrame() = default;
};

class IPlugViewContentScaleSupport : public FUnknown {
public:
  virtual tresult PLUGIN_API setContentScaleFactor(float factor) = 0;

  static constexpr Uid iid = makeUid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);

protected:
  ~IPlugViewContentScaleSupport() = default;
};

// Linux has no event loop of the plug-in's own: timers and file-descriptor
// events come through the host's run loop, queried on the IPlugFrame.
namespace Linux {

using TimerInterval = uint64;
using FileDescriptor = int;

// The plug-in implements the two handlers and the host calls them. Unregister a handler before it
// is destroyed, or the run loop would call into a dead object.
class IEventHandler : public FUnknown {
public:
  virtual void PLUGIN_API onFDIsSet(FileDescriptor fd) = 0;

  static constexpr Uid iid = makeUid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

protected:
  ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
public:
  virtual void PLUGIN_API onTimer() = 0;

  static constexpr Uid iid = makeUid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

protected:
  ~ITimerHandler() = default;
};

class IRunLoop : public FUnknown {
public:
  virtual tresult PLUGIN_API registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
  // Takes no descriptor: the handler alone identifies what to remove.
  virtual tresult PLUGIN_API unregisterEventHandler(IEventHandler* handler) = 0;
  virtual tresult PLUGIN_API registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
  virtual tresult PLUGIN_API unregisterTimer(ITimerHandler* handler) = 0;

  static constexpr Uid iid = makeUid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

protected:
  ~IRunLoop() = default;
};

}  // namespace Linux

static_assert(sizeof(ViewRect) == 16);

}  // namespace vst3
