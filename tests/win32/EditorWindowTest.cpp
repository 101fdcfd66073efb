// The Win32 editor in a real window: a test host loads the built DLL as a
// Windows host does (LoadLibraryW, GetPluginFactory), embeds the view in a
// top-level window of its own and drives it with the mouse messages the
// system would send, pumping its own messages. Run under Wine with a private
// X server of its own (WithXvfb.sh).
#include "tests/win32/Win32HostWindow.h"
#include "tests/x11/EditorLayout.h"
#include "tests/x11/EditorPixels.h"
#include "tests/x11/EditorViewFixture.h"

#include "vst3/IPlugView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace vst3;
using namespace windowtest;

namespace {

constexpr wchar_t kEditorClass[] = L"FendleEditorWindow";

// The test's windows on a desktop of their own. Wine gives each desktop a
// process of its own that draws it, started by the first program that needs
// it, with that program's DISPLAY: the shared desktop of the prefix may
// belong to a program started without one (wineboot, a suite beside this
// one), whose windows go nowhere.
class OwnDesktop : public testing::Environment {
public:
  void SetUp() override {
    const std::wstring name = L"FendleWindowTest" + std::to_wstring(GetCurrentProcessId());
    mDesktop = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    ASSERT_NE(mDesktop, nullptr) << "error " << GetLastError();
    ASSERT_TRUE(SetThreadDesktop(mDesktop)) << "error " << GetLastError();
  }
  void TearDown() override {
    if (mDesktop) CloseDesktop(mDesktop);
  }

private:
  HDESK mDesktop = nullptr;
};

[[maybe_unused]] testing::Environment* const gDesktop = testing::AddGlobalTestEnvironment(new OwnDesktop);

using EntryFunction = bool (*)();

EntryFunction Entry(const char* name) {
  auto* module = static_cast<HMODULE>(moduletest::Module().Handle());
  return reinterpret_cast<EntryFunction>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

bool EditorClassRegistered() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  return GetClassInfoExW(static_cast<HINSTANCE>(moduletest::Module().Handle()), kEditorClass, &windowClass) != FALSE;
}

class Win32EditorWindow : public EditorViewFixture {
protected:
  Win32EditorWindow() : EditorViewFixture(nullptr, true, kPlatformTypeHWND) {}

  void SetUp() override {
    EditorViewFixture::SetUp();
    if (HasFatalFailure()) return;
    mWindow = std::make_unique<Win32HostWindow>(kWidth, kHeight);
  }

  void TearDown() override {
    EditorViewFixture::TearDown();
    mWindow.reset();
  }

  bool Attach() {
    const bool attached = AttachTo(mWindow->Handle());
    Win32HostWindow::Pump(100);
    return attached;
  }

  // A click on the Middle/Side switch reaches the controller.
  bool SwitchToggles() {
    const double before = Value(kMiddleSide);
    mWindow->Click(kSwitchX, kSwitchY);
    return Win32HostWindow::PumpUntil([&] { return Value(kMiddleSide) != before; });
  }

  std::unique_ptr<Win32HostWindow> mWindow;
};

TEST_F(Win32EditorWindow, ViewTakesAnHwndAndOpensOneChildOfTheEditorsSize) {
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
  EXPECT_NE(mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_NE(mView->isPlatformTypeSupported(nullptr), kResultTrue);

  mView->setFrame(&mFrame);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a handle that names no window.
  void* notAWindow = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x7FFF0));
  EXPECT_NE(mView->attached(nullptr, kPlatformTypeHWND), kResultTrue);
  EXPECT_NE(mView->attached(notAWindow, kPlatformTypeHWND), kResultTrue);
  EXPECT_NE(mView->attached(mWindow->Handle(), kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_NE(mView->attached(mWindow->Handle(), nullptr), kResultTrue);
  EXPECT_EQ(mWindow->ChildCount(), 0);
  EXPECT_NE(mView->removed(), kResultTrue);

  ASSERT_TRUE(Attach());
  ASSERT_EQ(mWindow->ChildCount(), 1);
  HWND child = mWindow->Child();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), mWindow->Handle());
  EXPECT_NE(GetWindowLongPtrW(child, GWL_STYLE) & WS_CHILD, 0);
  EXPECT_TRUE(IsWindowVisible(child));
  RECT client{};
  ASSERT_TRUE(GetClientRect(child, &client));
  EXPECT_EQ(client.right - client.left, kWidth);
  EXPECT_EQ(client.bottom - client.top, kHeight);
  EXPECT_TRUE(EditorClassRegistered());

  EXPECT_NE(mView->attached(mWindow->Handle(), kPlatformTypeHWND), kResultTrue);  // already attached
  EXPECT_EQ(mWindow->ChildCount(), 1);

  EXPECT_EQ(mView->removed(), kResultTrue);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(mWindow->ChildCount(), 0);
  EXPECT_NE(mView->removed(), kResultTrue);

  // Reopened, as a host does when the user shows the editor again.
  ASSERT_TRUE(Attach());
  EXPECT_EQ(mWindow->ChildCount(), 1);
  EXPECT_TRUE(SwitchToggles());
}

TEST_F(Win32EditorWindow, ClickingASwitchTogglesItAsOneGesture) {
  ASSERT_TRUE(Attach());
  for (const double expected : {1.0, 0.0}) {
    mHandler.edits.clear();
    mWindow->Click(kSwitchX, kSwitchY);
    Win32HostWindow::PumpUntil([&] { return EditCount(EditCall::kEnd) > 0; });
    EXPECT_EQ(Value(kMiddleSide), expected);
    EXPECT_EQ(EditKinds(mHandler.edits), "b p e");
    const std::vector<EditCall> edits = EditsOf(kMiddleSide);
    ASSERT_EQ(edits.size(), 3u) << "edits of other parameters: " << EditKinds(mHandler.edits);
    EXPECT_EQ(edits[1].value, expected);
  }
}

TEST_F(Win32EditorWindow, DraggingAKnobUpIsOneGestureOfRisingValues) {
  ASSERT_TRUE(Attach());
  mWindow->Drag(kKnobX, kKnobY, -64);
  Win32HostWindow::PumpUntil([&] { return EditCount(EditCall::kEnd) > 0; });

  const std::vector<EditCall> edits = EditsOf(kAttack1);
  EXPECT_EQ(edits.size(), mHandler.edits.size()) << "edits of other parameters: " << EditKinds(mHandler.edits);
  ASSERT_GE(edits.size(), 4u) << EditKinds(edits);
  const double previous = ExpectRisingGesture(edits, kAttackDefault);
  // 64 pixels up on a 64-pixel control at gearing 4.
  EXPECT_NEAR(previous, kAttackDefault + 0.25, 1e-9);
  EXPECT_NEAR(Value(kAttack1), previous, 1e-12);

  // Shift or Control in the messages' key state: ten times finer.
  for (const WPARAM key : {WPARAM{MK_SHIFT}, WPARAM{MK_CONTROL}}) {
    const double before = Value(kAttack1);
    mWindow->Drag(kKnobX, kKnobY, -64, key);
    Win32HostWindow::Pump(50);
    EXPECT_NEAR(Value(kAttack1) - before, 0.025, 1e-9) << "keys " << key;
  }
  EXPECT_EQ(EditCount(EditCall::kBegin), 3u);
  EXPECT_EQ(EditCount(EditCall::kEnd), 3u);
}

// Hosts send each performEdit back through the next processing call, whose
// value reaches the knob's control: a held knob must not go on from it.
class Win32EditorWindowWithEcho : public Win32EditorWindow, public testing::WithParamInterface<int> {};

TEST_P(Win32EditorWindowWithEcho, HeldKnobKeepsItsOwnValueWhileTheHostEchoesItsEdits) {
  ASSERT_TRUE(StartEcho(GetParam()));
  ASSERT_TRUE(Attach());
  mWindow->Drag(kKnobX, kKnobY, -40, 0, 40, 4);  // a fast hand: a pixel every few milliseconds
  Win32HostWindow::PumpUntil([&] { return EditCount(EditCall::kEnd) > 0; });
  const double last = ExpectRisingGesture(EditsOf(kAttack1), kAttackDefault);
  EXPECT_NEAR(last, kAttackDefault + 40.0 / 256.0, 1e-9);
  mEcho->Flush();
  EXPECT_NEAR(Value(kAttack1), last, 1e-12);
  EXPECT_EQ(mEcho->Failures(), 0);

  // Once the gesture is over the knob shows the parameter's value.
  const std::vector<std::uint32_t> expected = OffscreenRendering(*mHost.controller.Get());
  Win32HostWindow::PumpUntil([&] { return mWindow->CopyChild(kWidth, kHeight) == expected; });
  ExpectSamePixels(mWindow->CopyChild(kWidth, kHeight), expected, "on screen");
}

INSTANTIATE_TEST_SUITE_P(Blocks, Win32EditorWindowWithEcho, testing::Values(64, 512));

TEST_F(Win32EditorWindow, WindowShowsWhatTheEditorDrawsOffscreen) {
  ASSERT_TRUE(Attach());
  std::vector<std::uint32_t> expected = OffscreenRendering(*mHost.controller.Get());
  Win32HostWindow::PumpUntil([&] { return mWindow->CopyChild(kWidth, kHeight) == expected; });
  ExpectSamePixels(mWindow->PrintChild(kWidth, kHeight), expected, "PrintWindow");
  ExpectSamePixels(mWindow->CopyChild(kWidth, kHeight), expected, "on screen");

  // Changes reach the window through the refreshes, which repaint only what
  // changed: the window must still equal a full drawing of the new state.
  mWindow->Drag(kKnobX, kKnobY, -40);
  mWindow->Click(kSwitchX, kSwitchY);
  mWindow->Click(kChannel2SwitchX, kChannel2SwitchY);  // Enable Channel 2 off
  mWindow->Click(kLinkSwitchX, kLinkSwitchY);          // channel 2's knobs greyed
  Win32HostWindow::PumpUntil([&] { return Value(kLinkChannels) == 1.0; });
  expected = OffscreenRendering(*mHost.controller.Get());
  Win32HostWindow::PumpUntil([&] { return mWindow->CopyChild(kWidth, kHeight) == expected; });
  ExpectSamePixels(mWindow->CopyChild(kWidth, kHeight), expected, "on screen");
  ExpectSamePixels(mWindow->PrintChild(kWidth, kHeight), expected, "PrintWindow");
}

// A steady tone on a processing thread while the window is open: each
// meter's bar shows its compressor's reduction within a pixel.
TEST_F(Win32EditorWindow, MetersShowTheReductionOfASteadyTone) {
  ASSERT_TRUE(mHost.Start(256));
  ASSERT_TRUE(Attach());
  MeterToneThread audio(mHost);
  Win32HostWindow::PumpUntil([&] { return BarsShowTheTone(mWindow->CopyChild(kWidth, kHeight)); });
  audio.Stop();
  ExpectBarsShowTheTone(mWindow->CopyChild(kWidth, kHeight));
}

TEST_F(Win32EditorWindow, ValueTypedIntoTheEditBoxIsApplied) {
  ASSERT_TRUE(Attach());
  HWND child = mWindow->Child();
  mWindow->Click(kKnobX, kStripY);
  HWND edit = nullptr;
  Win32HostWindow::PumpUntil([&] { return (edit = FindWindowExW(child, nullptr, L"EDIT", nullptr)) != nullptr; });
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetFocus(), edit);
  // The box opens with the value's text all selected: the first key replaces it.
  for (const char c : std::string("12.5")) PostMessageW(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
  PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
  const double expected = std::sqrt((12.5 - 1.0) / 99.0);  // 1 to 100 ms, exponent 2
  Win32HostWindow::PumpUntil([&] { return std::abs(Value(kAttack1) - expected) < 1e-12; });
  EXPECT_NEAR(Value(kAttack1), expected, 1e-12);
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_NE(GetFocus(), edit);
  bool performed = false;
  for (const EditCall& e : EditsOf(kAttack1))
    performed = performed || (e.kind == EditCall::kPerform && std::abs(e.value - expected) < 1e-12);
  EXPECT_TRUE(performed) << EditKinds(EditsOf(kAttack1));
  EXPECT_EQ(EditCount(EditCall::kBegin), EditCount(EditCall::kEnd));
}

// As text fields do: what was typed holds once the keyboard or the mouse
// goes elsewhere; only Escape throws it away.
TEST_F(Win32EditorWindow, EscapeCancelsTheBoxWhileFocusLossAndAClickElsewhereCommit) {
  ASSERT_TRUE(Attach());
  HWND child = mWindow->Child();
  const auto typeInto = [&](char digit) {
    HWND edit = nullptr;
    mWindow->Click(kKnobX, kStripY);
    Win32HostWindow::PumpUntil([&] { return (edit = FindWindowExW(child, nullptr, L"EDIT", nullptr)) != nullptr; });
    if (edit) PostMessageW(edit, WM_CHAR, static_cast<WPARAM>(digit), 0);
    Win32HostWindow::Pump(50);
    return edit;
  };
  HWND edit = typeInto('5');
  ASSERT_NE(edit, nullptr);
  PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  Win32HostWindow::PumpUntil([&] { return !IsWindow(edit); });
  EXPECT_FALSE(IsWindow(edit));
  PostMessageW(child, WM_KEYDOWN, VK_RETURN, 0);  // nothing left to accept
  Win32HostWindow::Pump(100);
  EXPECT_NEAR(Value(kAttack1), kAttackDefault, 1e-12);

  edit = typeInto('5');
  ASSERT_NE(edit, nullptr);
  SetFocus(mWindow->Handle());  // the user clicks into the host
  Win32HostWindow::PumpUntil([&] { return !IsWindow(edit); });
  EXPECT_NEAR(Value(kAttack1), std::sqrt(4.0 / 99.0), 1e-12);

  edit = typeInto('7');
  ASSERT_NE(edit, nullptr);
  mWindow->Click(kSwitchX, kSwitchY);  // commits, then switches
  Win32HostWindow::PumpUntil([&] { return Value(kMiddleSide) == 1.0; });
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_NEAR(Value(kAttack1), std::sqrt(6.0 / 99.0), 1e-12);
  EXPECT_EQ(Value(kMiddleSide), 1.0);
  EXPECT_EQ(EditCount(EditCall::kBegin), EditCount(EditCall::kEnd));
}

TEST_F(Win32EditorWindow, WheelStepsAKnobByAHundredth) {
  ASSERT_TRUE(Attach());
  mWindow->Wheel(kDryWetX, kDryWetY, -1);
  Win32HostWindow::PumpUntil([&] { return Value(kDryWet) < 1.0; });
  EXPECT_NEAR(Value(kDryWet), 0.99, 1e-12);
  mWindow->Wheel(kDryWetX, kDryWetY, 1);
  Win32HostWindow::PumpUntil([&] { return Value(kDryWet) == 1.0; });
  EXPECT_NEAR(Value(kDryWet), 1.0, 1e-12);
  EXPECT_EQ(EditsOf(kDryWet).size(), mHandler.edits.size());
  EXPECT_EQ(EditCount(EditCall::kBegin), EditCount(EditCall::kEnd));
}

// Some hosts forward the wheel through IPlugView::onWheel rather than
// leaving it to the window: it goes to the control under the pointer. A
// switch takes no wheel at all, from either.
TEST_F(Win32EditorWindow, WheelTheHostForwardsStepsTheControlUnderThePointer) {
  ASSERT_TRUE(Attach());
  EXPECT_NE(mView->onWheel(-1.0f), kResultTrue) << "no pointer seen over the editor yet";
  // The system's pointer too: the window asks it when the pointer leaves.
  const auto pointTo = [&](int x, int y) {
    POINT point{x, y};
    ClientToScreen(mWindow->Child(), &point);
    SetCursorPos(point.x, point.y);
    mWindow->MoveTo(x, y, 0);
  };
  pointTo(kDryWetX, kDryWetY);
  EXPECT_EQ(mView->onWheel(-1.0f), kResultTrue);
  EXPECT_NEAR(Value(kDryWet), 0.99, 1e-12);
  EXPECT_EQ(EditKinds(EditsOf(kDryWet)), "b p e");

  pointTo(kSwitchX, kSwitchY);
  EXPECT_EQ(mView->onWheel(1.0f), kResultTrue);
  mWindow->Wheel(kSwitchX, kSwitchY, 1);
  Win32HostWindow::Pump(50);
  EXPECT_EQ(Value(kMiddleSide), 0.0);
  EXPECT_TRUE(EditsOf(kMiddleSide).empty());

  SetCursorPos(1200, 1000);
  Win32HostWindow::Pump(300);
  EXPECT_NE(mView->onWheel(1.0f), kResultTrue) << "the pointer left";
  EXPECT_NEAR(Value(kDryWet), 0.99, 1e-12);
}

TEST_F(Win32EditorWindow, DoubleClickOnAKnobSetsItsDefaultAsOneGesture) {
  ASSERT_TRUE(Attach());
  mWindow->Drag(kKnobX, kKnobY, -32);
  Win32HostWindow::PumpUntil([&] { return EditCount(EditCall::kEnd) > 0; });
  ASSERT_GT(Value(kAttack1), kAttackDefault + 0.1);
  mHandler.edits.clear();
  mWindow->DoubleClick(kKnobX, kKnobY);
  Win32HostWindow::PumpUntil([&] { return std::abs(Value(kAttack1) - kAttackDefault) < 1e-12; });
  EXPECT_NEAR(Value(kAttack1), kAttackDefault, 1e-12);
  EXPECT_EQ(EditKinds(EditsOf(kAttack1)), "b p e b p e");
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Win32EditorWindow, RightPressAsksTheHostForTheParametersMenuAtTheMouse) {
  ASSERT_TRUE(Attach());
  mWindow->RightClick(kKnobX, kKnobY);
  Win32HostWindow::PumpUntil([&] { return !mHandler.menus.empty(); });
  ASSERT_EQ(mHandler.menus.size(), 1u);
  const MenuCall& menu = mHandler.menus.front();
  EXPECT_EQ(menu.view, mView.Get());
  EXPECT_TRUE(menu.hasParam);
  EXPECT_EQ(menu.param, kAttack1);
  EXPECT_TRUE(menu.poppedUp);
  EXPECT_EQ(menu.x, kKnobX);
  EXPECT_EQ(menu.y, kKnobY);
  EXPECT_NEAR(Value(kAttack1), kAttackDefault, 1e-12);

  mWindow->RightClick(5, 5);  // the background is bound to no parameter: no menu
  Win32HostWindow::Pump(100);
  EXPECT_EQ(mHandler.menus.size(), 1u);
  EXPECT_TRUE(SwitchToggles());  // and the left button still works
}

// A host whose menu closes and reopens the editor (to rebuild it, say) does
// so inside the press that asked for the menu: the window that press came
// to goes only once the press is over, twice over.
TEST_F(Win32EditorWindow, MenuThatClosesAndReopensTheEditorLeavesItWorking) {
  ASSERT_TRUE(Attach());
  int reopened = 0;
  mHandler.onPopup = [&] {
    ASSERT_EQ(mView->removed(), kResultTrue);
    ASSERT_EQ(mView->attached(mWindow->Handle(), kPlatformTypeHWND), kResultTrue);
    ++reopened;
  };
  for (int round = 1; round <= 2; ++round) {
    mWindow->RightClick(kKnobX, kKnobY);
    Win32HostWindow::PumpUntil([&] { return reopened == round; });
    ASSERT_EQ(reopened, round);
    EXPECT_EQ(mWindow->ChildCount(), 1);
  }
  mHandler.onPopup = nullptr;
  EXPECT_TRUE(SwitchToggles());
}

// As above, and the host's menu runs a loop of its own meanwhile, in which
// the new window gets a press whose menu closes and reopens the editor
// again: both closed windows wait for their own messages to end.
TEST_F(Win32EditorWindow, MenuInsideAMenuThatBothReopenTheEditorLeaveItWorking) {
  ASSERT_TRUE(Attach());
  int depth = 0;
  int reopened = 0;
  mHandler.onPopup = [&] {
    ++depth;
    ASSERT_EQ(mView->removed(), kResultTrue);
    ASSERT_EQ(mView->attached(mWindow->Handle(), kPlatformTypeHWND), kResultTrue);
    ++reopened;
    if (depth == 1) {
      mWindow->RightClick(kKnobX, kKnobY);  // to the new window, inside the first one's press
    }
    --depth;
  };
  mWindow->RightClick(kKnobX, kKnobY);
  Win32HostWindow::PumpUntil([&] { return reopened == 2 && depth == 0; });
  ASSERT_EQ(reopened, 2);
  mHandler.onPopup = nullptr;
  EXPECT_EQ(mWindow->ChildCount(), 1);
  EXPECT_TRUE(SwitchToggles());
  mWindow->Drag(kKnobX, kKnobY, -16);
  Win32HostWindow::PumpUntil([&] { return Value(kAttack1) > kAttackDefault; });
  EXPECT_NEAR(Value(kAttack1), kAttackDefault + 16.0 / 256.0, 1e-9);
}

TEST_F(Win32EditorWindow, ViewReleasedWhileAttachedClosesTheWindow) {
  ASSERT_TRUE(Attach());
  HWND child = mWindow->Child();
  mView.Reset();
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(mWindow->ChildCount(), 0);
  Win32HostWindow::Pump(100);  // no timer of the closed window fires into freed memory
}

TEST_F(Win32EditorWindow, PluginReleasedWhileAttachedKeepsTheViewWorking) {
  ASSERT_TRUE(Attach());
  mHost.controller->setComponentHandler(nullptr);
  mHost.processor.Reset();
  mHost.units.Reset();
  mHost.controller.Reset();
  mHost.component->terminate();
  mHost.component.Reset();

  mWindow->Click(kSwitchX, kSwitchY);
  mWindow->Drag(kKnobX, kKnobY, -20);
  Win32HostWindow::Pump(100);
  EXPECT_EQ(mWindow->ChildCount(), 1);
  EXPECT_EQ(mView->removed(), kResultTrue);
  EXPECT_EQ(mWindow->ChildCount(), 0);
}

TEST_F(Win32EditorWindow, HostWindowDestroyedBeforeRemovedIsSurvived) {
  ASSERT_TRUE(Attach());
  mWindow->Destroy();
  Win32HostWindow::Pump(100);
  EXPECT_EQ(mView->removed(), kResultTrue);
  mWindow = std::make_unique<Win32HostWindow>(kWidth, kHeight);
  ASSERT_TRUE(Attach());
  EXPECT_TRUE(SwitchToggles());
}

// A host that unloads the module calls ExitDll first; the window class, whose
// procedure is the module's code, must be gone by then, and a host that goes
// on (or loads the module again) must still get a working editor.
TEST_F(Win32EditorWindow, ExitDllUnregistersTheWindowClassWhenTheLastEntryLeaves) {
  const EntryFunction initDll = Entry("InitDll");
  const EntryFunction exitDll = Entry("ExitDll");
  ASSERT_NE(initDll, nullptr);
  ASSERT_NE(exitDll, nullptr);
  ASSERT_TRUE(Attach());
  ASSERT_TRUE(EditorClassRegistered());

  // Nested: the module's loader entered once; this is the second entry.
  ASSERT_TRUE(initDll());
  ASSERT_TRUE(exitDll());
  EXPECT_TRUE(EditorClassRegistered());

  ASSERT_EQ(mView->removed(), kResultTrue);
  ASSERT_TRUE(exitDll());
  EXPECT_FALSE(EditorClassRegistered());
  wchar_t path[MAX_PATH] = {};
  EXPECT_GT(GetModuleFileNameW(static_cast<HMODULE>(moduletest::Module().Handle()), path, MAX_PATH), 0u);
  EXPECT_TRUE(exitDll());  // one exit too many changes nothing
  EXPECT_FALSE(EditorClassRegistered());

  ASSERT_TRUE(initDll());  // the loader's entry again, for the rest of the run
  mView->setFrame(nullptr);
  mView = vst3host::InterfacePtr<IPlugView>::Adopt(mHost.controller->createView(kEditor));
  ASSERT_TRUE(mView);
  ASSERT_TRUE(Attach());
  EXPECT_TRUE(EditorClassRegistered());
  EXPECT_TRUE(SwitchToggles());
}

// ExitDll with an editor still open (a host out of order) leaves the class
// to the window, which keeps working.
TEST_F(Win32EditorWindow, ExitDllWithAnEditorOpenLeavesItWorking) {
  const EntryFunction initDll = Entry("InitDll");
  const EntryFunction exitDll = Entry("ExitDll");
  ASSERT_NE(initDll, nullptr);
  ASSERT_NE(exitDll, nullptr);
  ASSERT_TRUE(Attach());
  ASSERT_TRUE(exitDll());
  EXPECT_TRUE(EditorClassRegistered());
  EXPECT_TRUE(SwitchToggles());
  EXPECT_EQ(mView->removed(), kResultTrue);
  ASSERT_TRUE(initDll());
  ASSERT_TRUE(Attach());
  EXPECT_TRUE(SwitchToggles());
}

// The host's factor while the window is open: the frame is asked for the
// scaled size, the window takes it and shows the 2x artwork, and the mouse
// works at the scaled positions.
TEST_F(Win32EditorWindow, HostFactorWhileOpenResizesThroughTheFrameAndTheMouseFollows) {
  mFrame.AcceptResizes([this](int width, int height) {
    SetWindowPos(mWindow->Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  });
  ASSERT_TRUE(Attach());
  void* obj = nullptr;
  ASSERT_EQ(mView->queryInterface(IPlugViewContentScaleSupport::iid.data(), &obj), kResultOk);
  auto* scaling = static_cast<IPlugViewContentScaleSupport*>(obj);
  ASSERT_EQ(scaling->setContentScaleFactor(2.0f), kResultTrue);
  scaling->release();
  Win32HostWindow::Pump(100);
  EXPECT_EQ(mFrame.ResizeRequests(), 1);
  RECT client{};
  ASSERT_TRUE(GetClientRect(mWindow->Child(), &client));
  EXPECT_EQ(client.right - client.left, 2 * kWidth);
  EXPECT_EQ(client.bottom - client.top, 2 * kHeight);
  const std::vector<std::uint32_t> expected = OffscreenRendering(*mHost.controller.Get(), 2.0f);
  Win32HostWindow::PumpUntil([&] { return mWindow->PrintChild(2 * kWidth, 2 * kHeight) == expected; });
  ExpectSamePixels(mWindow->PrintChild(2 * kWidth, 2 * kHeight), expected, "PrintWindow at 2x");

  // 128 device pixels are the control's 64 editor pixels: a quarter turn.
  mWindow->Drag(2 * kKnobX, 2 * kKnobY, -128);
  Win32HostWindow::PumpUntil([&] { return EditCount(EditCall::kEnd) > 0; });
  EXPECT_NEAR(Value(kAttack1), kAttackDefault + 0.25, 1e-9);
  mWindow->Click(2 * kSwitchX, 2 * kSwitchY);
  EXPECT_TRUE(Win32HostWindow::PumpUntil([&] { return Value(kMiddleSide) == 1.0; }));
}

}  // namespace
