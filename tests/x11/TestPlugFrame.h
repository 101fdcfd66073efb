#pragma once
// The test host's IPlugFrame. It offers the host's run loop through
// queryInterface, as Linux hosts do, unless it is made without one. It
// refuses every resizeView unless told to resize a window: then it does as
// hosts do, resizes it, tells the view with onSize and agrees.
#include "tools/vst3host/HostRefCount.h"
#include "vst3/IPlugView.h"

#include <functional>

namespace windowtest {

class TestPlugFrame final : public vst3::IPlugFrame {
public:
  // runLoop null: a frame that offers no IRunLoop.
  explicit TestPlugFrame(vst3::Linux::IRunLoop* runLoop) : mRunLoop(runLoop) {}

  vst3::tresult PLUGIN_API queryInterface(const vst3::TUID queried, void** obj) override {
    if (!obj) return vst3::kInvalidArgument;
    *obj = nullptr;
    if (vst3::FUnknown::iid.matches(queried) || vst3::IPlugFrame::iid.matches(queried)) {
      addRef();
      *obj = static_cast<vst3::IPlugFrame*>(this);
      return vst3::kResultOk;
    }
    if (mRunLoop && vst3::Linux::IRunLoop::iid.matches(queried)) {
      mRunLoop->addRef();
      *obj = mRunLoop;
      return vst3::kResultOk;
    }
    return vst3::kNoInterface;
  }
  vst3::uint32 PLUGIN_API addRef() override { return mRefs.Add(); }
  vst3::uint32 PLUGIN_API release() override { return mRefs.Drop(); }

  vst3::tresult PLUGIN_API resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override {
    ++mResizeRequests;
    if (!mResizeWindow || !view || !newSize) return vst3::kResultFalse;
    mLastSize = *newSize;
    mResizeWindow(newSize->right - newSize->left, newSize->bottom - newSize->top);
    view->onSize(newSize);
    return vst3::kResultTrue;
  }
  // Agrees to every size from now on, resizing the host's window with it.
  void AcceptResizes(std::function<void(int, int)> resizeWindow) { mResizeWindow = std::move(resizeWindow); }
  const vst3::ViewRect& LastSize() const { return mLastSize; }

  vst3::uint32 ExtraRefs() const { return mRefs.Count() - 1; }
  int ResizeRequests() const { return mResizeRequests; }

private:
  vst3::Linux::IRunLoop* mRunLoop;
  vst3host::HostRefCount mRefs;
  int mResizeRequests = 0;
  std::function<void(int, int)> mResizeWindow;
  vst3::ViewRect mLastSize{};
};

}  // namespace windowtest
