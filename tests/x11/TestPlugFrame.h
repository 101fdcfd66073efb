#pragma once
// The test host's IPlugFrame. It offers the host's run loop through
// queryInterface, as Linux hosts do, unless it is made without one.
#include "tools/vst3host/HostRefCount.h"
#include "vst3/IPlugView.h"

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

  vst3::tresult PLUGIN_API resizeView(vst3::IPlugView*, vst3::ViewRect*) override {
    ++mResizeRequests;
    return vst3::kResultFalse;
  }

  vst3::uint32 ExtraRefs() const { return mRefs.Count() - 1; }
  int ResizeRequests() const { return mResizeRequests; }

private:
  vst3::Linux::IRunLoop* mRunLoop;
  vst3host::HostRefCount mRefs;
  int mResizeRequests = 0;
};

}  // namespace windowtest
