// The editor's window at a screen's scale: the host's factor while the
// window is open, Xft.dpi when the host gives none, and the mouse at the
// scaled positions.
#include "tests/x11/EditorPixels.h"
#include "tests/x11/EditorWindow.h"

#include <utility>

using namespace vst3;
using namespace windowtest;

namespace {

// Hands back a pointer that owns the reference queryInterface gave, so the caller must release it.
// It stays null if the view writes nothing into obj.
IPlugViewContentScaleSupport* Scaling(IPlugView& view) {
  void* obj = nullptr;
  view.queryInterface(IPlugViewContentScaleSupport::iid.data(), &obj);
  return static_cast<IPlugViewContentScaleSupport*>(obj);
}

// Turns the refusing test frame into one that agrees to every size, so a new scale factor can
// carry through to the host's window. It also holds one reference to the scale interface until
// TearDown.
class ScaledEditorWindow : public EditorWindow {
protected:
  void SetUp() override {
    EditorWindow::SetUp();
    mFrame.AcceptResizes([this](int width, int height) { mWindow->Resize(width, height); });
  }
  void TearDown() override {
    // The resource lives in the X server, not in this test, so a setting left behind would reach
    // views made by later tests.
    mWindow->SetXftDpi(0);
    if (mScaling) mScaling->release();
    EditorWindow::TearDown();
  }
  // The view's scale support, kept for the test.
  IPlugViewContentScaleSupport& ScaleSupport() {
    // Asked for once, from whatever view mView holds at the first call. A test that replaces mView
    // must do so before calling this, or it would go on scaling the old view.
    if (!mScaling) mScaling = Scaling(*mView.Get());
    return *mScaling;
  }
  std::pair<int, int> ViewSize() {
    ViewRect size{};
    mView->getSize(&size);
    return {size.right - size.left, size.bottom - size.top};
  }

  IPlugViewContentScaleSupport* mScaling = nullptr;
};

}  // namespace

TEST_F(ScaledEditorWindow, HostFactorWhileOpenResizesThroughTheFrameAndTheMouseFollows) {
  ASSERT_TRUE(Attach());
  ASSERT_EQ(ScaleSupport().setContentScaleFactor(2.0f), kResultTrue);
  Settle();
  EXPECT_EQ(mFrame.ResizeRequests(), 1);
  EXPECT_EQ(mFrame.LastSize().right - mFrame.LastSize().left, 2 * kWidth);
  EXPECT_EQ(mFrame.LastSize().bottom - mFrame.LastSize().top, 2 * kHeight);
  EXPECT_EQ(ViewSize(), std::make_pair(2 * kWidth, 2 * kHeight));
  EXPECT_EQ(mWindow->ChildSize(), std::make_pair(2 * kWidth, 2 * kHeight));
  const std::vector<std::uint32_t> expected = OffscreenRendering(*mHost.controller.Get(), 2.0f);
  // The repaint comes through the run loop, so the capture is polled until it matches. The
  // comparison after it then reports the pixels that differ if the wait ran out.
  SettleUntil([&] { return mWindow->CaptureChild(2 * kWidth, 2 * kHeight) == expected; });
  ExpectSamePixels(mWindow->CaptureChild(2 * kWidth, 2 * kHeight), expected, "2x window");

  // 128 device pixels at 2x are the 64 editor pixels of the whole control:
  // a quarter of the travel at gearing 4.
  Drag(2 * kKnobX, 2 * kKnobY, -128);
  EXPECT_NEAR(Value(kAttack1), kAttackDefault + 0.25, 1e-9);
  mWindow->Click(2 * kSwitchX, 2 * kSwitchY);
  EXPECT_TRUE(SettleUntil([&] { return Value(kMiddleSide) == 1.0; }));

  // Going back to 1x checks that both the window and the mapping of the mouse follow a smaller
  // factor too: the switch turned on at doubled coordinates is turned off at the plain ones.
  ASSERT_EQ(ScaleSupport().setContentScaleFactor(1.0f), kResultTrue);
  Settle();
  EXPECT_EQ(mWindow->ChildSize(), std::make_pair(kWidth, kHeight));
  mWindow->Click(kSwitchX, kSwitchY);
  EXPECT_TRUE(SettleUntil([&] { return Value(kMiddleSide) == 0.0; })) << "back at 1x positions";
}

TEST_F(ScaledEditorWindow, XftDpiSetsTheScaleUntilTheHostGivesOne) {
  // Must come before createView, since the view made in SetUp was created without this setting.
  // 144 dpi over the usual 96 is a scale of 1.5, so 200 editor rows become 300.
  mWindow->SetXftDpi(144);
  // A view made now sees the desktop's setting.
  mView = vst3host::InterfacePtr<IPlugView>::Adopt(mHost.controller->createView(kEditor));
  ASSERT_TRUE(mView);
  EXPECT_EQ(ViewSize(), std::make_pair(968, 300));
  // The host's window takes the view's size before attaching, as a host does after getSize. The
  // frame is therefore never asked to resize on opening.
  mWindow->Resize(968, 300);
  ASSERT_TRUE(Attach());
  EXPECT_EQ(mFrame.ResizeRequests(), 0) << "opened at the size the host was told";
  EXPECT_EQ(mWindow->ChildSize(), std::make_pair(968, 300));
  // Middle/Side's switch at 1.5 times its place.
  mWindow->Click(kSwitchX * 3 / 2, kSwitchY * 3 / 2);
  EXPECT_TRUE(SettleUntil([&] { return Value(kMiddleSide) == 1.0; }));

  // A factor of 1 is still a factor given by the host, so it replaces the 1.5 from Xft.dpi and
  // brings the child back to its plain size.
  ASSERT_EQ(ScaleSupport().setContentScaleFactor(1.0f), kResultTrue);
  Settle();
  EXPECT_EQ(ViewSize(), std::make_pair(kWidth, kHeight)) << "the host's factor wins";
  EXPECT_EQ(mWindow->ChildSize(), std::make_pair(kWidth, kHeight));
}

TEST_F(EditorWindow, HostRefusingTheScaledSizeLeavesTheEditorAsItWas) {
  ASSERT_TRUE(Attach());
  void* obj = nullptr;
  ASSERT_EQ(mView->queryInterface(IPlugViewContentScaleSupport::iid.data(), &obj), kResultOk);
  auto* scaling = static_cast<IPlugViewContentScaleSupport*>(obj);
  EXPECT_EQ(scaling->setContentScaleFactor(2.0f), kResultFalse);  // this frame refuses every size
  // The frame counts a request before it refuses, so one here means that the view did ask and was
  // told no.
  EXPECT_EQ(mFrame.ResizeRequests(), 1);
  ViewRect size{};
  mView->getSize(&size);
  EXPECT_EQ(size.right - size.left, kWidth);
  Settle();
  std::pair<int, int> child = mWindow->ChildSize();
  EXPECT_EQ(child.first, kWidth);
  // A click at the unscaled place shows that the mouse mapping, not just the size, stayed at 1x
  // after the refusal.
  mWindow->Click(kSwitchX, kSwitchY);
  EXPECT_TRUE(SettleUntil([&] { return Value(kMiddleSide) == 1.0; }));
  scaling->release();
}
