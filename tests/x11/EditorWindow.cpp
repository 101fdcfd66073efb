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

[[maybe_unused]] testing::Environment* const gXvfb = testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace

void EditorWindow::SetUp() {
  ASSERT_TRUE(mHost.Ready());
  mHost.controller->setComponentHandler(&mHandler);
  mView = vst3host::InterfacePtr<IPlugView>::Adopt(mHost.controller->createView(kEditor));
  ASSERT_TRUE(mView);
  mWindow = std::make_unique<HostWindow>(kWidth, kHeight);
}

void EditorWindow::TearDown() {
  mHandler.onPerform = nullptr;
  mEcho.reset();
  if (mView) {
    mView->removed();
    mView->setFrame(nullptr);
    mView.Reset();
  }
  if (mHost.controller) mHost.controller->setComponentHandler(nullptr);
  EXPECT_EQ(mLoop.FdCount(), 0u);
  EXPECT_EQ(mLoop.TimerCount(), 0u);
  EXPECT_EQ(mLoop.ExtraRefs(), 0u);
  EXPECT_EQ(mFrame.ExtraRefs(), 0u);
  EXPECT_EQ(mHandler.OpenMenus(), 0);
}

bool EditorWindow::Attach() {
  mView->setFrame(&mFrame);
  const bool attached = mView->attached(mWindow->Parent(), kPlatformTypeX11EmbedWindowID) == kResultTrue;
  Settle();
  return attached;
}

bool EditorWindow::StartEcho(int frames) {
  if (!mHost.Start(frames)) return false;
  mEcho = std::make_unique<EditEcho>(mHost, frames);
  mHandler.onPerform = [echo = mEcho.get()](ParamID id, double value) { echo->Add(id, value); };
  return true;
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
