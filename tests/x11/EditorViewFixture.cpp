/*
 * Builds and takes down the view, its handler and the optional echo around each test. Teardown
 * runs from the users to the used, so that the final reference checks count only what was left
 * behind.
 */
#include "tests/x11/EditorViewFixture.h"

using namespace vst3;

namespace windowtest {

void EditorViewFixture::SetUp() {
  ASSERT_TRUE(mHost.Ready());
  mHost.controller->setComponentHandler(&mHandler);
  mView = vst3host::InterfacePtr<IPlugView>::Adopt(mHost.controller->createView(kEditor));
  ASSERT_TRUE(mView);
}

void EditorViewFixture::TearDown() {
  // The callback holds a bare pointer to the echo, so it goes first.
  mHandler.onPerform = nullptr;
  mEcho.reset();
  if (mView) {
    mView->removed();
    mView->setFrame(nullptr);
    mView.Reset();
  }
  if (mHost.controller) mHost.controller->setComponentHandler(nullptr);
  EXPECT_EQ(mFrame.ExtraRefs(), 0u);
  EXPECT_EQ(mHandler.OpenMenus(), 0);
}

bool EditorViewFixture::AttachTo(void* parent) {
  mView->setFrame(&mFrame);
  return mView->attached(parent, mPlatformType) == kResultTrue;
}

bool EditorViewFixture::StartEcho(int frames) {
  if (!mHost.Start(frames)) return false;
  // The echo's thread processes blocks as soon as it exists, so the host must already be started.
  mEcho = std::make_unique<EditEcho>(mHost, frames);
  mHandler.onPerform = [echo = mEcho.get()](ParamID id, double value) { echo->Add(id, value); };
  return true;
}

}  // namespace windowtest
