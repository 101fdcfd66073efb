#pragma once
// What the X11 and the Win32 window tests share: an instance of the built
// bundle with a component handler that records its edits, its editor view,
// the host's frame and, when a test asks, a host that echoes every edit
// through the next processing call (EditEcho). Each platform's fixture adds
// the host's window and the pumping of its events.
#include "tests/module/PluginHost.h"
#include "tests/x11/EditEcho.h"
#include "tests/x11/TestComponentHandler.h"
#include "tests/x11/TestPlugFrame.h"

#include "vst3/IPlugView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace windowtest {

class EditorViewFixture : public testing::Test {
protected:
  // runLoop: what the frame offers (null: none, as on Windows); the view is
  // attached with platformType.
  EditorViewFixture(vst3::Linux::IRunLoop* runLoop, bool hostHasMenus, vst3::FIDString platformType)
      : mFrame(runLoop), mHandler(hostHasMenus), mPlatformType(platformType) {}

  void SetUp() override;
  // Stops the echo, removes and releases the view if the test left it, then
  // checks that nothing of the host's is still referenced.
  void TearDown() override;

  // The view in the host's window (its native handle), through the frame.
  bool AttachTo(void* parent);
  // Starts the host's audio at blocks of `frames`, with every edit echoed
  // through the next processing call until the test ends.
  bool StartEcho(int frames);

  double Value(vst3::ParamID id) { return mHost.controller->getParamNormalized(id); }
  std::vector<EditCall> EditsOf(vst3::ParamID id) const { return mHandler.EditsOf(id); }
  std::size_t EditCount(EditCall::Kind kind) const { return mHandler.EditCount(kind); }

  moduletest::PluginHost mHost;
  TestPlugFrame mFrame;
  TestComponentHandler mHandler;
  vst3host::InterfacePtr<vst3::IPlugView> mView;
  std::unique_ptr<EditEcho> mEcho;

private:
  vst3::FIDString mPlatformType;
};

}  // namespace windowtest
