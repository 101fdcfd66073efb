#pragma once
// The window tests' fixture: an instance of the built bundle with a
// component handler that records its edits, its editor view, the test
// host's window, frame and run loop. Linking EditorWindow.cpp gives the test
// binary a private Xvfb server for its run.
#include "tests/module/PluginHost.h"
#include "tests/x11/EditEcho.h"
#include "tests/x11/EditorLayout.h"
#include "tests/x11/HostWindow.h"
#include "tests/x11/TestComponentHandler.h"
#include "tests/x11/TestPlugFrame.h"
#include "tests/x11/TestRunLoop.h"

#include "vst3/IPlugView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace windowtest {

class EditorWindow : public testing::Test {
protected:
  explicit EditorWindow(bool hostHasMenus = true) : mFrame(&mLoop), mHandler(hostHasMenus) {}

  void SetUp() override;
  // Removes and releases the view if the test left it, then checks that
  // nothing of the host's is still registered or referenced.
  void TearDown() override;

  bool Attach();
  // Starts the host's audio at blocks of `frames`, with every edit echoed
  // through the next processing call (EditEcho) until the test ends.
  bool StartEcho(int frames);
  // Lets the editor take in what was sent and refresh a few times.
  void Settle(int ms = 150);
  // Runs the loop until done() (at most a few seconds, for a loaded
  // machine), then a little longer for the refreshes; done()'s answer.
  bool SettleUntil(const std::function<bool()>& done);
  // A vertical drag from (x, y) by dy pixels, in steps as a hand makes them
  // (a fast hand: more steps, less time between them).
  void Drag(int x, int y, int dy, int steps = 8, int stepMs = 20);

  double Value(vst3::ParamID id) { return mHost.controller->getParamNormalized(id); }
  std::vector<EditCall> EditsOf(vst3::ParamID id) const { return mHandler.EditsOf(id); }
  std::size_t EditCount(EditCall::Kind kind) const { return mHandler.EditCount(kind); }

  moduletest::PluginHost mHost;
  TestRunLoop mLoop;
  TestPlugFrame mFrame;
  TestComponentHandler mHandler;
  std::unique_ptr<HostWindow> mWindow;
  vst3host::InterfacePtr<vst3::IPlugView> mView;
  std::unique_ptr<EditEcho> mEcho;
};

}  // namespace windowtest
