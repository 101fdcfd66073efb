#pragma once

#include "vst3/IPlugView.h"

#include <atomic>
#include <memory>

class IPlugVST3;
class IPlugVST3RunLoop;

// The plug-in's editor as the host's IPlugView ("editor"): on Linux the
// editor's X11 window inside the host's window, driven by the IRunLoop of the
// host's IPlugFrame; on Windows its Win32 child window, on the host's message
// pump. No resizing by the user; the size follows the screen's scale.
//
// Scale: the editor is drawn at the factor the host gives through
// IPlugViewContentScaleSupport, limited to 1 to 3 (the artwork's scales:
// a factor in (0, 1) draws at 1, one in (3, 4] at 3, both accepted; outside
// (0, 4] it is refused). Until a host gives one, the view follows the
// desktop: Xft.dpi on Linux, the monitor's DPI on Windows. getSize answers
// the layout's 645 x 200 times the scale; a new scale while the window is
// open goes to the host through IPlugFrame::resizeView, and the editor takes
// it when the host agrees (with onSize, or by returning kResultTrue).
//
// The view holds a reference to its plug-in, so a host that releases the
// plug-in while the view is still attached leaves it working until the view
// is removed and released. A host may attach and remove one view many times;
// one view of a plug-in is attached at a time.
//
// UI thread only. Every method catches what the editor throws and answers
// with a result code.
class IPlugVST3View final : public vst3::IPlugView, public vst3::IPlugViewContentScaleSupport {
public:
  explicit IPlugVST3View(IPlugVST3& plug);

  vst3::tresult PLUGIN_API queryInterface(const vst3::TUID queried, void** obj) noexcept override;
  vst3::uint32 PLUGIN_API addRef() noexcept override;
  vst3::uint32 PLUGIN_API release() noexcept override;

  // kResultTrue for "X11EmbedWindowID" on Linux and "HWND" on Windows,
  // kResultFalse for anything else.
  vst3::tresult PLUGIN_API isPlatformTypeSupported(vst3::FIDString type) noexcept override;
  // Opens the window in parent (an XID in the pointer, or an HWND). kResultFalse,
  // with nothing registered or created, when the type is not supported, on
  // Linux the frame given by setFrame is missing or offers no IRunLoop, the
  // view or another view of the plug-in is attached, or the window cannot be
  // made.
  vst3::tresult PLUGIN_API attached(void* parent, vst3::FIDString type) noexcept override;
  // Closes the window and unregisters everything from the run loop.
  vst3::tresult PLUGIN_API removed() noexcept override;
  // A wheel the host forwards (the window takes the wheel itself too): steps
  // over the control under the pointer; kResultTrue when one took them.
  vst3::tresult PLUGIN_API onWheel(float distance) noexcept override;
  // Keys the host forwards: used (kResultTrue) only while a value prompt is
  // open.
  vst3::tresult PLUGIN_API onKeyDown(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) noexcept override;
  vst3::tresult PLUGIN_API onKeyUp(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) noexcept override;
  vst3::tresult PLUGIN_API getSize(vst3::ViewRect* size) noexcept override;
  // Accepts only the editor's own size.
  vst3::tresult PLUGIN_API onSize(vst3::ViewRect* newSize) noexcept override;
  // Losing the focus commits an open value prompt (Linux; on Windows the
  // prompt's edit box sees its own focus loss).
  vst3::tresult PLUGIN_API onFocus(vst3::TBool state) noexcept override;
  vst3::tresult PLUGIN_API setFrame(vst3::IPlugFrame* frame) noexcept override;
  vst3::tresult PLUGIN_API canResize() noexcept override;
  vst3::tresult PLUGIN_API checkSizeConstraint(vst3::ViewRect* rect) noexcept override;

  // kInvalidArgument, and nothing changes, for a factor outside (0, 4] or
  // NaN; kResultFalse when the open window's host refuses the new size.
  vst3::tresult PLUGIN_API setContentScaleFactor(float factor) noexcept override;

  // Asks the host's IComponentHandler3 for its menu of the parameter and
  // pops it up at (x, y) in view pixels. Nothing happens when the host has no
  // component handler, no IComponentHandler3 or no menu.
  void PopupContextMenu(int paramIdx, int x, int y) noexcept;

private:
  ~IPlugVST3View();
  void Detach() noexcept;
  bool MakeLoop(std::unique_ptr<IPlugVST3RunLoop>& loop);
  // The view's scale (the desktop's until the host gives one) and its size.
  float Scale();
  vst3::ViewRect SizeAt(float scale) const;
  // Takes scale, through the host's frame while the window is open; false
  // when the host refuses.
  bool Rescale(float scale);
  void ApplyScale(float scale);
  void FollowDesktop(float scale) noexcept;

  std::atomic<vst3::uint32> mRefCount{1};
  IPlugVST3& mPlug;
  vst3::IPlugFrame* mFrame = nullptr;  // our reference
  bool mAttached = false;
  // The host's run loop as the editor's event loop, while attached (Linux).
  std::unique_ptr<IPlugVST3RunLoop> mLoop;
  float mScale = 0.0f;         // 0: not looked up yet
  bool mHostScale = false;     // the host gave a factor: the desktop's no longer counts
  float mPendingScale = 0.0f;  // asked of the host's frame, not yet taken
};
