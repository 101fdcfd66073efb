#pragma once
// The X11 window tests' fixture: the shared instance, handler and view
// (EditorViewFixture) with the test host's X11 window and run loop. Linking
// EditorWindow.cpp gives the test binary a private Xvfb server for its run.
#include "tests/x11/EditorLayout.h"
#include "tests/x11/EditorViewFixture.h"
#include "tests/x11/HostWindow.h"
#include "tests/x11/TestRunLoop.h"

#include <functional>
#include <memory>

namespace windowtest {

class EditorWindow : public EditorViewFixture {
protected:
  // The frame offers mLoop, which is made after the base: only its address
  // is taken here.
  explicit EditorWindow(bool hostHasMenus = true)
      : EditorViewFixture(&mLoop, hostHasMenus, vst3::kPlatformTypeX11EmbedWindowID) {}

  void SetUp() override;
  // Also checks that nothing is still registered with the loop.
  void TearDown() override;

  bool Attach();
  // Lets the editor take in what was sent and refresh a few times.
  void Settle(int ms = 150);
  // Runs the loop until done() (at most a few seconds, for a loaded
  // machine), then a little longer for the refreshes; done()'s answer.
  bool SettleUntil(const std::function<bool()>& done);
  // A vertical drag from (x, y) by dy pixels, in steps as a hand makes them
  // (a fast hand: more steps, less time between them).
  void Drag(int x, int y, int dy, int steps = 8, int stepMs = 20);

  TestRunLoop mLoop;
  std::unique_ptr<HostWindow> mWindow;
};

}  // namespace windowtest
