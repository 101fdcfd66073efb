/*
 * Runs the editor view in an X11 host window on a private X server, with input faked through the
 * window and the editor's work done in mLoop. The waiting methods first sync the host's
 * connection, then run the loop.
 */
#include "tests/x11/EditorWindow.h"

#include "tests/x11/XvfbServer.h"

using namespace vst3;

namespace windowtest {

namespace {

class XvfbEnvironment : public testing::Environment {
public:
  void SetUp() override {
    try {
      mServer = std::make_unique<XvfbServer>();
    } catch (const std::exception& e) {
      FAIL() << e.what();
    }
  }
  void TearDown() override { mServer.reset(); }

private:
  std::unique_ptr<XvfbServer> mServer;
};

// The initialiser registers the environment before main runs; googletest takes ownership and
// deletes it.
[[maybe_unused]] testing::Environment* const gXvfb = testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace

void EditorWindow::SetUp() {
  EditorViewFixture::SetUp();
  // A failed ASSERT in the base leaves only the base's function, so it must be checked here.
  if (HasFatalFailure()) return;
  mWindow = std::make_unique<HostWindow>(kWidth, kHeight);
}

void EditorWindow::TearDown() {
  EditorViewFixture::TearDown();
  // These counts mean something only after the base has removed and released the view.
  EXPECT_EQ(mLoop.FdCount(), 0u);
  EXPECT_EQ(mLoop.TimerCount(), 0u);
  EXPECT_EQ(mLoop.ExtraRefs(), 0u);
}

bool EditorWindow::Attach() {
  const bool attached = AttachTo(mWindow->Parent());
  Settle();
  return attached;
}

void EditorWindow::Settle(int ms) {
  mWindow->Sync();
  mLoop.RunFor(ms);
}

bool EditorWindow::SettleUntil(const std::function<bool()>& done) {
  mWindow->Sync();
  const bool reached = mLoop.RunUntil(done, 5000);
  mLoop.RunFor(100);
  return reached;
}

void EditorWindow::Drag(int x, int y, int dy, int steps, int stepMs) {
  mWindow->MoveTo(x, y);
  mWindow->Press(1);
  Settle(30);
  for (int i = 1; i <= steps; ++i) {
    mWindow->MoveTo(x, y + dy * i / steps);
    Settle(stepMs);
  }
  // Counted before the release, so that the end it causes is seen as new.
  const std::size_t ends = EditCount(EditCall::kEnd);
  mWindow->Release(1);
  // The release ends the gesture; without a handler there is nothing to see.
  if (mHost.controller) {
    SettleUntil([&] { return EditCount(EditCall::kEnd) > ends; });
  } else {
    Settle();
  }
}

}  // namespace windowtest
