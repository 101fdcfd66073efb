// The editor in a real X11 window: a test host loads the built bundle as a
// host does, embeds the view in a window of its own on a private Xvfb
// server, drives it through its own IRunLoop and sends real pointer and key
// events with XTest.
#include "tests/x11/EditorPixels.h"
#include "tests/x11/EditorWindow.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

using namespace vst3;
using namespace windowtest;

namespace {

int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

class EditorWindowWithoutMenus : public EditorWindow {
protected:
  EditorWindowWithoutMenus() : EditorWindow(false) {}
};

TEST_F(EditorWindow, ViewIsOfferedForTheEditorOnlyWithItsFixedSize) {
  EXPECT_EQ(mHost.controller->createView("settings"), nullptr);
  EXPECT_EQ(mHost.controller->createView(""), nullptr);
  EXPECT_EQ(mHost.controller->createView(nullptr), nullptr);

  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_NE(mView->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
  EXPECT_NE(mView->isPlatformTypeSupported(nullptr), kResultTrue);

  ViewRect size{1, 2, 3, 4};
  ASSERT_EQ(mView->getSize(&size), kResultTrue);
  EXPECT_EQ(size.left, 0);
  EXPECT_EQ(size.top, 0);
  EXPECT_EQ(size.right, kWidth);
  EXPECT_EQ(size.bottom, kHeight);
  EXPECT_NE(mView->getSize(nullptr), kResultTrue);
  EXPECT_NE(mView->canResize(), kResultTrue);

  ViewRect same{10, 20, 10 + kWidth, 20 + kHeight};
  ViewRect wider{0, 0, kWidth + 1, kHeight};
  EXPECT_EQ(mView->onSize(&same), kResultTrue);
  EXPECT_NE(mView->onSize(&wider), kResultTrue);
  EXPECT_NE(mView->onSize(nullptr), kResultTrue);
  ViewRect asked{5, 5, 900, 900};
  EXPECT_EQ(mView->checkSizeConstraint(&asked), kResultTrue);
  EXPECT_EQ(asked.right - asked.left, kWidth);
  EXPECT_EQ(asked.bottom - asked.top, kHeight);
}

TEST_F(EditorWindow, AttachedOpensOneChildThatCarriesXEmbedInfo) {
  ASSERT_TRUE(Attach());
  EXPECT_EQ(mWindow->ChildCount(), 1);
  EXPECT_EQ(mWindow->ChildXEmbedInfo(), (std::vector<long>{0, 1}));  // version 0, mapped
  EXPECT_EQ(mLoop.FdCount(), 1u);
  EXPECT_EQ(mLoop.TimerIntervals(), (std::vector<Linux::TimerInterval>{40}));  // 25 per second

  // One view of a plug-in at a time; a second may attach once the first is gone.
  auto second = vst3host::InterfacePtr<IPlugView>::Adopt(mHost.controller->createView(kEditor));
  ASSERT_TRUE(second);
  second->setFrame(&mFrame);
  EXPECT_NE(second->attached(mWindow->Parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_NE(mView->attached(mWindow->Parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_EQ(mWindow->ChildCount(), 1);

  EXPECT_EQ(mView->removed(), kResultTrue);
  EXPECT_EQ(mWindow->ChildCount(), 0);
  EXPECT_EQ(mLoop.FdCount() + mLoop.TimerCount(), 0u);
  EXPECT_NE(mView->removed(), kResultTrue);

  EXPECT_EQ(second->attached(mWindow->Parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_EQ(mWindow->ChildCount(), 1);
  EXPECT_EQ(second->removed(), kResultTrue);
  second->setFrame(nullptr);
}

TEST_F(EditorWindow, AttachedIsRefusedWithoutRunLoopFrameParentOrX11) {
  TestPlugFrame bare(nullptr);
  EXPECT_NE(mView->attached(mWindow->Parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);  // no frame yet
  mView->setFrame(&bare);
  EXPECT_NE(mView->attached(mWindow->Parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
  mView->setFrame(&mFrame);
  EXPECT_NE(mView->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_NE(mView->attached(mWindow->Parent(), kPlatformTypeHWND), kResultTrue);
  EXPECT_NE(mView->attached(mWindow->Parent(), nullptr), kResultTrue);
  EXPECT_EQ(mWindow->ChildCount(), 0);
  EXPECT_EQ(mLoop.RegistrationCount(), 0);
  EXPECT_NE(mView->removed(), kResultTrue);
  EXPECT_EQ(bare.ExtraRefs(), 0u);

  // The refusals left nothing behind that keeps the right frame from working.
  EXPECT_TRUE(Attach());
  EXPECT_EQ(mWindow->ChildCount(), 1);
}

TEST_F(EditorWindow, ANonWindowParentIsRefusedWithoutHarm) {
  mView->setFrame(&mFrame);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): hosts pass the XID in the pointer.
  void* notAWindow = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x7FFFFF));
  EXPECT_NE(mView->attached(notAWindow, kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_EQ(mLoop.FdCount() + mLoop.TimerCount(), 0u);
  EXPECT_TRUE(Attach());
}

TEST_F(EditorWindow, DraggingAKnobUpIsOneGestureOfRisingValues) {
  ASSERT_TRUE(Attach());
  Drag(kKnobX, kKnobY, -64);  // ends above the window: the drag keeps the pointer

  const std::vector<EditCall> edits = EditsOf(kAttack1);
  ASSERT_GE(edits.size(), 3u);
  const double previous = ExpectRisingGesture(edits, kAttackDefault);
  // 64 pixels up on a 64-pixel control at gearing 4.
  EXPECT_NEAR(previous, kAttackDefault + 0.25, 1e-9);
  EXPECT_NEAR(Value(kAttack1), previous, 1e-12);
  EXPECT_EQ(EditKinds(mHandler.edits).find('r'), std::string::npos);
  EXPECT_EQ(EditsOf(kAttack1).size(), mHandler.edits.size());
}

// Hosts send each performEdit back through the next processing call, whose
// value reaches the knob's control. A knob that took that echo while held
// would go on from an older value: a drag that stalls, repeats values and
// ends short.
class EditorWindowWithEcho : public EditorWindow, public testing::WithParamInterface<int> {};

TEST_P(EditorWindowWithEcho, HeldKnobKeepsItsOwnValueWhileTheHostEchoesItsEdits) {
  ASSERT_TRUE(StartEcho(GetParam()));
  ASSERT_TRUE(Attach());
  Drag(kKnobX, kKnobY, -40, 40, 4);  // a fast hand: a pixel every few milliseconds
  const double last = ExpectRisingGesture(EditsOf(kAttack1), kAttackDefault);
  EXPECT_NEAR(last, kAttackDefault + 40.0 / 256.0, 1e-9);

  // Typed while the echo runs: the typed value stays.
  mWindow->Click(kKnobX, kStripY);
  SettleUntil([&] { return mWindow->FocusedWindow() == mWindow->Child(); });
  mWindow->TypeText("12.5");
  const double typed = std::sqrt((12.5 - 1.0) / 99.0);
  SettleUntil([&] { return std::abs(Value(kAttack1) - typed) < 1e-12; });
  mEcho->Flush();
  EXPECT_NEAR(Value(kAttack1), typed, 1e-12);
  EXPECT_EQ(mEcho->Failures(), 0);

  // Once the gestures are over the knob shows the parameter's value.
  const std::vector<uint32_t> expected = OffscreenRendering(*mHost.controller.Get());
  SettleUntil([&] { return mWindow->CaptureChild(kWidth, kHeight) == expected; });
  ExpectSamePixels(mWindow->CaptureChild(kWidth, kHeight), expected);
}

INSTANTIATE_TEST_SUITE_P(Blocks, EditorWindowWithEcho, testing::Values(64, 512));

TEST_F(EditorWindow, ClosingInTheMiddleOfADragEndsTheGesture) {
  ASSERT_TRUE(Attach());
  mWindow->MoveTo(kKnobX, kKnobY);
  mWindow->Press(1);
  mWindow->MoveTo(kKnobX, kKnobY - 16);
  Settle();
  ASSERT_EQ(mView->removed(), kResultTrue);
  mWindow->Release(1);
  const std::string kinds = EditKinds(EditsOf(kAttack1));
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds.front(), 'b');
  EXPECT_EQ(kinds.back(), 'e');
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'e'), 1);
}

TEST_F(EditorWindow, HidingTheWindowInTheMiddleOfADragEndsTheGesture) {
  ASSERT_TRUE(Attach());
  mWindow->MoveTo(kKnobX, kKnobY);
  mWindow->Press(1);
  mWindow->MoveTo(kKnobX, kKnobY - 16);
  SettleUntil([&] { return EditCount(EditCall::kPerform) > 0; });
  mWindow->UnmapChild();  // the release will not reach the window
  EXPECT_TRUE(SettleUntil([&] { return EditCount(EditCall::kEnd) == 1; }));
  mWindow->Release(1);
  Settle();
  EXPECT_EQ(EditKinds(EditsOf(kAttack1)).back(), 'e');
  EXPECT_EQ(EditCount(EditCall::kBegin), 1u);
  EXPECT_EQ(EditCount(EditCall::kEnd), 1u);
}

TEST_F(EditorWindow, ShiftOrControlMakeADragTenTimesFiner) {
  ASSERT_TRUE(Attach());
  for (const char* key : {"Shift_L", "Control_L"}) {
    const double before = Value(kAttack1);
    mWindow->KeyDown(key);
    Drag(kKnobX, kKnobY, -64);
    mWindow->KeyUp(key);
    EXPECT_NEAR(Value(kAttack1) - before, 0.025, 1e-9) << key;
    mLoop.RunFor(500);  // the next press no double-click, which would set the default
  }
}

TEST_F(EditorWindow, ClickingASwitchTogglesItAsOneGesture) {
  ASSERT_TRUE(Attach());
  mWindow->Click(kSwitchX, kSwitchY);
  SettleUntil([&] { return Value(kMiddleSide) == 1.0; });
  EXPECT_EQ(Value(kMiddleSide), 1.0);
  const std::vector<EditCall> edits = EditsOf(kMiddleSide);
  ASSERT_FALSE(edits.empty());
  EXPECT_EQ(edits.front().kind, EditCall::kBegin);
  EXPECT_EQ(edits.back().kind, EditCall::kEnd);
  ASSERT_GE(edits.size(), 3u);
  EXPECT_EQ(edits[edits.size() - 2].value, 1.0);

  // Later than a double-click would be: back off.
  mLoop.RunFor(500);
  mWindow->Click(kSwitchX, kSwitchY);
  SettleUntil([&] { return Value(kMiddleSide) == 0.0; });
  EXPECT_EQ(Value(kMiddleSide), 0.0);
}

TEST_F(EditorWindow, WheelStepsAKnobByAHundredth) {
  ASSERT_TRUE(Attach());
  mWindow->MoveTo(kDryWetX, kDryWetY);
  mWindow->Press(5);  // down
  mWindow->Release(5);
  SettleUntil([&] { return Value(kDryWet) < 1.0; });
  EXPECT_NEAR(Value(kDryWet), 0.99, 1e-12);
  mWindow->Press(4);  // up
  mWindow->Release(4);
  SettleUntil([&] { return Value(kDryWet) == 1.0; });
  EXPECT_NEAR(Value(kDryWet), 1.0, 1e-12);
}

// Some hosts forward the wheel through IPlugView::onWheel rather than
// leaving it to the window: it goes to the control under the pointer. A
// switch takes no wheel at all, from either.
TEST_F(EditorWindow, WheelTheHostForwardsStepsTheControlUnderThePointer) {
  ASSERT_TRUE(Attach());
  mWindow->MoveTo(kDryWetX, kDryWetY);
  Settle();
  EXPECT_EQ(mView->onWheel(-1.0f), kResultTrue);
  EXPECT_NEAR(Value(kDryWet), 0.99, 1e-12);
  EXPECT_EQ(EditKinds(EditsOf(kDryWet)), "b p e");

  mWindow->MoveTo(kSwitchX, kSwitchY);
  Settle();
  EXPECT_EQ(mView->onWheel(1.0f), kResultTrue);
  mWindow->Press(4);
  mWindow->Release(4);
  Settle();
  EXPECT_EQ(Value(kMiddleSide), 0.0);
  EXPECT_TRUE(EditsOf(kMiddleSide).empty());

  mWindow->MoveTo(-40, -40);
  Settle();
  EXPECT_NE(mView->onWheel(1.0f), kResultTrue) << "the pointer is outside";
  EXPECT_NEAR(Value(kDryWet), 0.99, 1e-12);
}

TEST_F(EditorWindow, ValueTypedIntoTheStripIsApplied) {
  ASSERT_TRUE(Attach());
  mWindow->Click(kKnobX, kStripY);
  SettleUntil([&] { return mWindow->FocusedWindow() == mWindow->Child(); });
  EXPECT_EQ(mWindow->FocusedWindow(), mWindow->Child());   // the prompt has the keys
  const double expected = std::sqrt((12.5 - 1.0) / 99.0);  // 1 to 100 ms, exponent 2
  mWindow->TypeText("12.5");
  SettleUntil([&] { return std::abs(Value(kAttack1) - expected) < 1e-12; });
  EXPECT_NE(mWindow->FocusedWindow(), mWindow->Child());  // and gives them back
  EXPECT_NEAR(Value(kAttack1), expected, 1e-12);
  const std::vector<EditCall> edits = EditsOf(kAttack1);
  ASSERT_FALSE(edits.empty());
  bool performed = false;
  for (const EditCall& e : edits)
    performed = performed || (e.kind == EditCall::kPerform && std::abs(e.value - expected) < 1e-12);
  EXPECT_TRUE(performed) << EditKinds(edits);
}

// As text fields do: what was typed holds once the keyboard or the mouse
// goes elsewhere; only Escape throws it away.
TEST_F(EditorWindow, EscapeCancelsThePromptWhileFocusLossAndAClickElsewhereCommit) {
  ASSERT_TRUE(Attach());
  const auto typeInto = [&](const char* digit) {
    mWindow->Click(kKnobX, kStripY);
    SettleUntil([&] { return mWindow->FocusedWindow() == mWindow->Child(); });
    mWindow->Type(digit);
    Settle();
  };
  typeInto("5");
  mWindow->Type("Escape");
  Settle();
  EXPECT_NEAR(Value(kAttack1), kAttackDefault, 1e-12);

  mLoop.RunFor(500);  // later than a double-click would be
  typeInto("5");
  mWindow->FocusParent();
  SettleUntil([&] { return std::abs(Value(kAttack1) - std::sqrt(4.0 / 99.0)) < 1e-12; });
  EXPECT_NEAR(Value(kAttack1), std::sqrt(4.0 / 99.0), 1e-12);

  mLoop.RunFor(500);
  typeInto("7");
  mWindow->Click(kSwitchX, kSwitchY);  // commits, then switches
  SettleUntil([&] { return Value(kMiddleSide) == 1.0; });
  EXPECT_NEAR(Value(kAttack1), std::sqrt(6.0 / 99.0), 1e-12);
  EXPECT_EQ(Value(kMiddleSide), 1.0);
  EXPECT_EQ(EditCount(EditCall::kBegin), EditCount(EditCall::kEnd));
}

TEST_F(EditorWindow, XEmbedEmbedderIsAskedForTheKeyboardAndForwardsKeys) {
  ASSERT_TRUE(Attach());
  mWindow->SendEmbeddedNotify();
  Settle();
  mWindow->Click(kKnobX, kStripY);
  SettleUntil([&] {
    mWindow->Pump();
    return mWindow->FocusRequests() > 0;
  });
  EXPECT_EQ(mWindow->FocusRequests(), 1);

  // The embedder takes the X focus and forwards what it gets, as XEmbed has it.
  mWindow->FocusParent();
  mWindow->SendXEmbed(4);  // XEMBED_FOCUS_IN
  mWindow->ForwardKeys(true);
  mWindow->MoveTo(-40, -40);  // keys then go to the focus window, not the one under the pointer
  mWindow->TypeText("50");
  SettleUntil([&] {
    mWindow->Pump();
    return std::abs(Value(kAttack1) - std::sqrt(49.0 / 99.0)) < 1e-12;
  });
  EXPECT_NEAR(Value(kAttack1), std::sqrt(49.0 / 99.0), 1e-12);
}

TEST_F(EditorWindow, RightPressAsksTheHostForTheParametersMenuAtTheMouse) {
  ASSERT_TRUE(Attach());
  mWindow->MoveTo(kKnobX, kKnobY);
  mWindow->Press(3);
  mWindow->Release(3);
  SettleUntil([&] { return !mHandler.menus.empty(); });
  ASSERT_EQ(mHandler.menus.size(), 1u);
  const MenuCall& menu = mHandler.menus.front();
  EXPECT_EQ(menu.view, mView.Get());
  EXPECT_TRUE(menu.hasParam);
  EXPECT_EQ(menu.param, kAttack1);
  EXPECT_TRUE(menu.poppedUp);
  EXPECT_EQ(menu.x, kKnobX);
  EXPECT_EQ(menu.y, kKnobY);
  EXPECT_NEAR(Value(kAttack1), kAttackDefault, 1e-12);

  // The background is bound to no parameter: no menu.
  mWindow->Click(5, 5, 3);
  Settle();
  EXPECT_EQ(mHandler.menus.size(), 1u);
}

// A host whose menu closes and reopens the editor (to rebuild it, say) does
// so inside the press that asked for the menu, twice over.
TEST_F(EditorWindow, MenuThatClosesAndReopensTheEditorLeavesItWorking) {
  ASSERT_TRUE(Attach());
  int reopened = 0;
  mHandler.onPopup = [&] {
    ASSERT_EQ(mView->removed(), kResultTrue);
    ASSERT_EQ(mView->attached(mWindow->Parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
    ++reopened;
  };
  for (int round = 1; round <= 2; ++round) {
    mWindow->Click(kKnobX, kKnobY, 3);
    SettleUntil([&] { return reopened == round; });
    ASSERT_EQ(reopened, round);
  }
  mHandler.onPopup = nullptr;
  EXPECT_EQ(mWindow->ChildCount(), 1);
  mWindow->Click(kSwitchX, kSwitchY);
  SettleUntil([&] { return Value(kMiddleSide) == 1.0; });
  EXPECT_EQ(Value(kMiddleSide), 1.0);
}

TEST_F(EditorWindowWithoutMenus, RightPressDoesNothingWhenTheHostHasNoMenus) {
  ASSERT_TRUE(Attach());
  mWindow->Click(kKnobX, kKnobY, 3);
  Settle();
  EXPECT_TRUE(mHandler.menus.empty());
  EXPECT_NEAR(Value(kAttack1), kAttackDefault, 1e-12);
  // The window still works.
  mWindow->Click(kSwitchX, kSwitchY);
  SettleUntil([&] { return Value(kMiddleSide) == 1.0; });
  EXPECT_EQ(Value(kMiddleSide), 1.0);
}

TEST_F(EditorWindow, WindowShowsWhatTheEditorDrawsOffscreen) {
  ASSERT_TRUE(Attach());
  std::vector<uint32_t> expected = OffscreenRendering(*mHost.controller.Get());
  SettleUntil([&] { return mWindow->CaptureChild(kWidth, kHeight) == expected; });
  ExpectSamePixels(mWindow->CaptureChild(kWidth, kHeight), expected);
  // Changes reach the window through the refreshes, which redraw only what
  // changed: the result must still equal a full drawing of the new state.
  Drag(kKnobX, kKnobY, -40);
  mWindow->Click(kSwitchX, kSwitchY);
  mWindow->Click(kChannel2SwitchX, kChannel2SwitchY);  // Enable Channel 2 off
  mWindow->Click(kLinkSwitchX, kLinkSwitchY);          // channel 2's knobs greyed
  SettleUntil([&] { return Value(kLinkChannels) == 1.0; });
  expected = OffscreenRendering(*mHost.controller.Get());
  SettleUntil([&] { return mWindow->CaptureChild(kWidth, kHeight) == expected; });
  ExpectSamePixels(mWindow->CaptureChild(kWidth, kHeight), expected);
}

// A steady tone on a processing thread while the window is open: each
// meter's bar shows its compressor's reduction within a pixel.
TEST_F(EditorWindow, MetersShowTheReductionOfASteadyTone) {
  ASSERT_TRUE(mHost.Start(256));
  ASSERT_TRUE(Attach());
  MeterToneThread audio(mHost);
  SettleUntil([&] { return BarsShowTheTone(mWindow->CaptureChild(kWidth, kHeight)); });
  audio.Stop();
  ExpectBarsShowTheTone(mWindow->CaptureChild(kWidth, kHeight));
}

TEST_F(EditorWindow, KeysAndFocusTheHostForwardsReachThePrompt) {
  ASSERT_TRUE(Attach());
  EXPECT_NE(mView->onKeyDown(u'5', 0, 0), kResultTrue);  // no prompt: not used
  mWindow->Click(kKnobX, kStripY);
  SettleUntil([&] { return mWindow->FocusedWindow() == mWindow->Child(); });
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mView->onKeyDown(0, kKeyBack, 0), kResultTrue);
  EXPECT_EQ(mView->onKeyDown(u'3', 0, 0), kResultTrue);
  EXPECT_EQ(mView->onKeyDown(u'0', 0, kShiftKey), kResultTrue);
  EXPECT_EQ(mView->onKeyDown(0, kKeyReturn, 0), kResultTrue);
  Settle();
  EXPECT_NEAR(Value(kAttack1), std::sqrt(29.0 / 99.0), 1e-12);

  // The host's window losing the focus commits a prompt. (Later than a
  // double-click would be.)
  mLoop.RunFor(500);
  mWindow->Click(kKnobX, kStripY);
  SettleUntil([&] { return mWindow->FocusedWindow() == mWindow->Child(); });
  EXPECT_EQ(mView->onKeyDown(u'9', 0, 0), kResultTrue);
  EXPECT_EQ(mView->onFocus(0), kResultOk);
  EXPECT_NE(mView->onKeyDown(0, kKeyEnter, 0), kResultTrue);
  Settle();
  EXPECT_NEAR(Value(kAttack1), std::sqrt(8.0 / 99.0), 1e-12);
}

TEST_F(EditorWindow, HandlersAHostCallsAfterUnregisteringThemDoNothing) {
  mLoop.KeepUnregistered(true);
  ASSERT_TRUE(Attach());
  ASSERT_EQ(mView->removed(), kResultTrue);
  EXPECT_EQ(mLoop.CallUnregistered(), 2);  // the connection's and the timer's
  EXPECT_TRUE(Attach());
  mWindow->Click(kSwitchX, kSwitchY);
  SettleUntil([&] { return Value(kMiddleSide) == 1.0; });
  EXPECT_EQ(mLoop.CallUnregistered(), 2);
  EXPECT_EQ(Value(kMiddleSide), 1.0);
}

TEST_F(EditorWindow, UncoveredWindowIsRepaintedFromTheFrameBuffer) {
  ASSERT_TRUE(Attach());
  const std::vector<uint32_t> expected = OffscreenRendering(*mHost.controller.Get());
  ASSERT_TRUE(SettleUntil([&] { return mWindow->CaptureChild(kWidth, kHeight) == expected; }));
  mWindow->CoverAndUncover();  // leaves white where the server does not clear to a background
  SettleUntil([&] { return mWindow->CaptureChild(kWidth, kHeight) == expected; });
  ExpectSamePixels(mWindow->CaptureChild(kWidth, kHeight), expected);
}

TEST_F(EditorWindow, DoubleClickOnAKnobSetsItsDefaultAsOneGesture) {
  ASSERT_TRUE(Attach());
  Drag(kKnobX, kKnobY, -32);
  ASSERT_GT(Value(kAttack1), kAttackDefault + 0.1);
  mLoop.RunFor(500);  // later than a double-click would be
  mHandler.edits.clear();
  mWindow->MoveTo(kKnobX, kKnobY);
  for (int i = 0; i < 2; ++i) {
    mWindow->Press(1);
    mWindow->Release(1);
  }
  SettleUntil([&] { return std::abs(Value(kAttack1) - kAttackDefault) < 1e-12; });
  EXPECT_NEAR(Value(kAttack1), kAttackDefault, 1e-12);
  // The first click passes the value on unmoved, the second sets the default.
  ASSERT_EQ(EditKinds(EditsOf(kAttack1)), "b p e b p e");
  EXPECT_NEAR(EditsOf(kAttack1)[4].value, kAttackDefault, 1e-12);
}

TEST_F(EditorWindow, OpensClosesAndReopensManyTimes) {
  int descriptors = -1;
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(Attach()) << "round " << i;
    ASSERT_EQ(mWindow->ChildCount(), 1);
    ASSERT_EQ(mView->removed(), kResultTrue);
    ASSERT_EQ(mWindow->ChildCount(), 0);
    ASSERT_EQ(mLoop.FdCount() + mLoop.TimerCount(), 0u);
    if (i == 0) descriptors = OpenDescriptors();
  }
  EXPECT_EQ(OpenDescriptors(), descriptors);  // no X connection left open
  ASSERT_TRUE(Attach());
  mWindow->Click(kSwitchX, kSwitchY);
  SettleUntil([&] { return Value(kMiddleSide) == 1.0; });
  EXPECT_EQ(Value(kMiddleSide), 1.0);
}

TEST_F(EditorWindow, PluginReleasedWhileAttachedKeepsTheViewWorking) {
  ASSERT_TRUE(Attach());
  mHost.controller->setComponentHandler(nullptr);
  mHost.processor.Reset();
  mHost.units.Reset();
  mHost.controller.Reset();
  mHost.component->terminate();
  mHost.component.Reset();

  mWindow->Click(kSwitchX, kSwitchY);
  Drag(kKnobX, kKnobY, -20);
  Settle();
  EXPECT_EQ(mWindow->ChildCount(), 1);
  EXPECT_EQ(mView->removed(), kResultTrue);
  EXPECT_EQ(mWindow->ChildCount(), 0);
}

TEST_F(EditorWindow, ViewReleasedWhileAttachedClosesTheWindow) {
  ASSERT_TRUE(Attach());
  mView.Reset();
  EXPECT_EQ(mWindow->ChildCount(), 0);
  EXPECT_EQ(mLoop.FdCount() + mLoop.TimerCount(), 0u);
}

TEST_F(EditorWindow, HostWindowDestroyedBeforeRemovedIsSurvived) {
  ASSERT_TRUE(Attach());
  mWindow.reset();  // the host closes its window first, as many do
  mLoop.RunFor(150);
  EXPECT_EQ(mView->removed(), kResultTrue);
  mWindow = std::make_unique<HostWindow>(kWidth, kHeight);
  EXPECT_TRUE(Attach());
}

}  // namespace
