// The LV2 X11 UI in a real window on a private Xvfb server, hosted by our
// own small UI host, with real XTest input: what it writes and touches, that
// the values the host sends move its controls and meters, and that the widget
// it hands over is its own window.
#include "tests/lv2/Lv2UiHost.h"
#include "tests/x11/EditorLayout.h"
#include "tests/x11/HostWindow.h"
#include "tests/x11/MeterBars.h"
#include "tests/x11/XvfbServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace lv2test;
using windowtest::HostWindow;

namespace {

class XvfbEnvironment : public testing::Environment {
public:
  void SetUp() override {
    try {
      mServer = std::make_unique<windowtest::XvfbServer>();
    } catch (const std::exception& e) {
      FAIL() << e.what();
    }
  }
  void TearDown() override { mServer.reset(); }

private:
  std::unique_ptr<windowtest::XvfbServer> mServer;
};

[[maybe_unused]] testing::Environment* const gXvfb = testing::AddGlobalTestEnvironment(new XvfbEnvironment);

std::uint32_t PortOf(int paramIndex) {
  return TheWorld().PortIndex(kParamSymbols.at(static_cast<std::size_t>(paramIndex)));
}

// The plain value of a normalised one on a 1 to 100 ms knob (exponent 2).
double AttackPlain(double normalized) { return 1.0 + 99.0 * normalized * normalized; }

class Lv2UiWindow : public testing::Test {
protected:
  void SetUp() override {
    mWindow = std::make_unique<HostWindow>(windowtest::kWidth, windowtest::kHeight);
    mUi = std::make_unique<UiHost>(mWindow->Parent());
    ASSERT_TRUE(mUi->Ready());
    Settle();
  }

  void Settle(int ms = 150) {
    mWindow->Sync();
    mUi->IdleFor(ms);
  }

  void Drag(int x, int y, int dy) {
    mWindow->MoveTo(x, y);
    mWindow->Press(1);
    Settle(30);
    for (int i = 1; i <= 8; ++i) {
      mWindow->MoveTo(x, y + dy * i / 8);
      Settle(20);
    }
    mWindow->Release(1);
    Settle();
  }

  // The calls for one port, as "t1 w w w t0" with the written values.
  std::vector<UiCall> CallsFor(std::uint32_t port) const {
    std::vector<UiCall> calls;
    for (const UiCall& c : mUi->calls) {
      if (c.port == port) calls.push_back(c);
    }
    return calls;
  }

  // A touch, at least one write, a release, and nothing for other ports.
  void ExpectOneGesture(std::uint32_t port) const {
    const std::vector<UiCall> calls = CallsFor(port);
    EXPECT_EQ(calls.size(), mUi->calls.size());
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, UiCall::kTouch);
    EXPECT_EQ(calls.front().value, 1.0f);
    EXPECT_EQ(calls.back().kind, UiCall::kTouch);
    EXPECT_EQ(calls.back().value, 0.0f);
    for (std::size_t i = 1; i + 1 < calls.size(); ++i) EXPECT_EQ(calls[i].kind, UiCall::kWrite);
  }

  float LastWrite(std::uint32_t port) const {
    float value = std::nanf("");
    for (const UiCall& c : CallsFor(port)) {
      if (c.kind == UiCall::kWrite) value = c.value;
    }
    return value;
  }

  std::unique_ptr<HostWindow> mWindow;
  std::unique_ptr<UiHost> mUi;
};

}  // namespace

TEST_F(Lv2UiWindow, EmbedsOneWindowInTheParentAndAsksForTheEditorsSize) {
  EXPECT_EQ(mWindow->ChildCount(), 1);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(mUi->Widget()), mWindow->Child());
  EXPECT_EQ(mUi->ResizedWidth(), windowtest::kWidth);
  EXPECT_EQ(mUi->ResizedHeight(), windowtest::kHeight);
  EXPECT_TRUE(mUi->calls.empty());
  mUi.reset();
  mWindow->Sync();
  EXPECT_EQ(mWindow->ChildCount(), 0);
}

TEST_F(Lv2UiWindow, DraggingAKnobWritesRisingPlainValuesBetweenTouches) {
  const std::uint32_t attack = PortOf(4);
  Drag(windowtest::kKnobX, windowtest::kKnobY, -64);
  ExpectOneGesture(attack);
  float previous = 10.0f;
  for (const UiCall& c : CallsFor(attack)) {
    if (c.kind != UiCall::kWrite) continue;
    EXPECT_GE(c.value, previous);
    previous = c.value;
  }
  // 64 pixels up on a 64-pixel control at gearing 4: a quarter more travel.
  EXPECT_NEAR(LastWrite(attack), AttackPlain(windowtest::kAttackDefault + 0.25), 1e-4);
}

TEST_F(Lv2UiWindow, ClickingASwitchWritesItsNewStateAsOneGesture) {
  const std::uint32_t middleSide = PortOf(0);
  mWindow->Click(windowtest::kSwitchX, windowtest::kSwitchY);
  Settle();
  ExpectOneGesture(middleSide);
  EXPECT_EQ(LastWrite(middleSide), 1.0f);
}

TEST_F(Lv2UiWindow, AValueTypedIntoTheStripIsWritten) {
  mWindow->Click(windowtest::kKnobX, windowtest::kStripY);
  Settle();
  mWindow->TypeText("12.5");
  Settle();
  EXPECT_EQ(LastWrite(PortOf(4)), 12.5f);
}

// The host's value moves the knob: a drag then starts from it.
TEST_F(Lv2UiWindow, PortEventsMoveTheControls) {
  const std::uint32_t attack = PortOf(4);
  mUi->PortEvent(attack, 1.0f);
  Settle();
  EXPECT_TRUE(mUi->calls.empty());
  Drag(windowtest::kKnobX, windowtest::kKnobY, -64);
  EXPECT_NEAR(LastWrite(attack), AttackPlain(0.25), 1e-4);
}

// A switch the host turned on is turned off by the next click.
TEST_F(Lv2UiWindow, ASwitchTheHostTurnedOnIsTurnedOffByAClick) {
  const std::uint32_t link = PortOf(1);
  mUi->PortEvent(link, 1.0f);
  Settle();
  mWindow->Click(windowtest::kLinkSwitchX, windowtest::kLinkSwitchY);
  Settle();
  ExpectOneGesture(link);
  EXPECT_EQ(LastWrite(link), 0.0f);
}

// The gain reductions the host sends to the meter outputs, drawn as bars of
// two pixels a dB, each on its own meter.
TEST_F(Lv2UiWindow, MeterPortEventsShowAsBarsOnTheirMeters) {
  const std::uint32_t meters[] = {TheWorld().PortIndex("gain_reduction_ch1"),
                                  TheWorld().PortIndex("gain_reduction_ch2")};
  const std::vector<std::uint32_t> atRest = mWindow->CaptureChild(windowtest::kWidth, windowtest::kHeight);
  EXPECT_EQ(windowtest::MeterBarRows(atRest, 0), 0);
  EXPECT_EQ(windowtest::MeterBarRows(atRest, 1), 0);
  mUi->PortEvent(meters[0], 6.0f);
  mUi->PortEvent(meters[1], 15.0f);
  Settle();
  const std::vector<std::uint32_t> shown = mWindow->CaptureChild(windowtest::kWidth, windowtest::kHeight);
  EXPECT_NEAR(windowtest::MeterBarRows(shown, 0), 6 * EditorLayout::kMeterPixelsPerDb, 1);
  EXPECT_NEAR(windowtest::MeterBarRows(shown, 1), 15 * EditorLayout::kMeterPixelsPerDb, 1);
  EXPECT_TRUE(mUi->calls.empty());
}

// The host's other widgets in the same parent, made before, at the same
// moment as and after the UI's window: the widget is the window the editor
// made, the one child of the parent that is not the host's.
TEST(Lv2UiWidget, IsTheEditorsOwnWindowAmongTheHostsOtherChildren) {
  HostWindow window(windowtest::kWidth, windowtest::kHeight);
  const unsigned long before = window.AddSibling();
  std::unique_ptr<UiHost> ui;
  const std::vector<unsigned long> meanwhile =
      window.AddSiblingsWhile([&] { ui = std::make_unique<UiHost>(window.Parent()); });
  ASSERT_TRUE(ui->Ready());
  const unsigned long after = window.AddSibling();
  std::vector<unsigned long> editors;
  for (unsigned long child : window.Children()) {
    if (child != before && child != after) editors.push_back(child);
  }
  ASSERT_EQ(editors.size(), 1u);
  const auto widget = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(ui->Widget()));
  EXPECT_EQ(widget, editors[0]);
  EXPECT_FALSE(meanwhile.empty());
  for (unsigned long sibling : meanwhile) ASSERT_NE(widget, sibling);
}

TEST(Lv2UiHostile, WithoutTouchTheEditsAreStillWritten) {
  HostWindow window(windowtest::kWidth, windowtest::kHeight);
  UiHost ui(window.Parent(), false);
  ASSERT_TRUE(ui.Ready());
  window.Sync();
  ui.IdleFor(100);
  window.Click(windowtest::kSwitchX, windowtest::kSwitchY);
  window.Sync();
  ui.IdleFor(150);
  ASSERT_EQ(ui.calls.size(), 1u);
  EXPECT_EQ(ui.calls[0].kind, UiCall::kWrite);
  EXPECT_EQ(ui.calls[0].value, 1.0f);
}

TEST(Lv2UiHostile, PortEventsOfOtherPortsAndFormatsAreIgnored) {
  HostWindow window(windowtest::kWidth, windowtest::kHeight);
  UiHost ui(window.Parent());
  ASSERT_TRUE(ui.Ready());
  for (std::uint32_t port = 0; port < 40; ++port) ui.PortEvent(port, std::nanf(""));
  ui.PortEvent(PortOf(4), std::numeric_limits<float>::infinity());
  window.Sync();
  ui.IdleFor(100);
  EXPECT_TRUE(ui.calls.empty());
}

// The host's scale factor: the editor is drawn at it and asks for its size.
TEST(Lv2UiScale, TheHostsScaleFactorSizesTheEditor) {
  HostWindow window(2 * windowtest::kWidth, 2 * windowtest::kHeight);
  UiHost ui(window.Parent(), true, 2.0f);
  ASSERT_TRUE(ui.Ready());
  EXPECT_EQ(ui.ResizedWidth(), 2 * windowtest::kWidth);
  EXPECT_EQ(ui.ResizedHeight(), 2 * windowtest::kHeight);
  window.Sync();
  ui.IdleFor(100);
  // A click on the Middle/Side switch, where it is drawn at twice the size.
  window.Click(2 * windowtest::kSwitchX, 2 * windowtest::kSwitchY);
  window.Sync();
  ui.IdleFor(150);
  ASSERT_FALSE(ui.calls.empty());
  EXPECT_EQ(ui.calls.back().port, PortOf(0));
}
