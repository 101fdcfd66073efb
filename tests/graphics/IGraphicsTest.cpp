/*
 * Drives an editor without a window through its mouse, refresh and bitmap calls, then checks the
 * pixels and the delegate's log of gestures, edits and menu requests. Mouse events go to the
 * topmost control that is not greyed, and edits are logged between a begin and an end. Values from
 * the plug-in take the other way: they are recorded, possibly on another thread, and show at the
 * next Refresh, which returns the rectangle it redrew. The fixture's two overlapping knobs serve
 * the tests of search order and layered drawing.
 */
#include "graphics/IBitmapControl.h"
#include "graphics/IKnobMultiControl.h"
#include "graphics/IPngResources.h"
#include "graphics/ISwitchControl.h"
#include "tests/graphics/EditorFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// The flags stand in the order left, right, Shift, Ctrl, and one more that these tests leave off.
constexpr IMouseMod kLeft{true, false, false, false, false};
constexpr IMouseMod kRight{false, true, false, false, false};

}  // namespace

class IGraphicsTest : public EditorFixture {
protected:
  // The order of adding matters: the background becomes control 0, and B lies above A where they
  // overlap, from (15, 15) to (20, 20). Drawing everything and clearing the log last gives each
  // test a picture with nothing pending and an empty log.
  void SetUp() override {
    graphics.AttachBackground(Background());
    knobA = new IKnobMultiControl(&delegate, 10, 10, 1, KnobStrip());
    knobB = new IKnobMultiControl(&delegate, 15, 15, 2, KnobStrip());  // overlaps A, added later
    graphics.AddControl(knobA);
    graphics.AddControl(knobB);
    graphics.DrawAll();
    delegate.log.clear();
  }

  IKnobMultiControl* knobA = nullptr;
  IKnobMultiControl* knobB = nullptr;
};

TEST_F(IGraphicsTest, BackgroundIsFirstAndControlsAreSearchedLastToFirst) {
  // The background counts as a control, hence three for two knobs.
  ASSERT_EQ(graphics.NControls(), 3);
  EXPECT_EQ(graphics.GetControl(1), knobA);
  EXPECT_EQ(graphics.FindControl(16, 16), knobB) << "where both lie, the later one";
  EXPECT_EQ(graphics.FindControl(11, 11), knobA);
  EXPECT_EQ(graphics.FindControl(90, 50), graphics.GetControl(0));
  EXPECT_EQ(graphics.FindControl(100, 60), nullptr) << "outside the editor";
}

TEST_F(IGraphicsTest, GreyedControlsArePassedOverAndDrawnAtAQuarter) {
  knobB->SetGrayed(true);
  EXPECT_EQ(graphics.FindControl(16, 16), knobA);
  knobA->SetGrayed(true);
  EXPECT_EQ(graphics.FindControl(16, 16), graphics.GetControl(0));
  // With both knobs greyed this drag lands on the background, which has no parameter to edit.
  graphics.OnMouseDown(12, 12, kLeft);
  graphics.OnMouseDrag(12, 2, 0, -10, kLeft);
  graphics.OnMouseUp(12, 2, kLeft);
  EXPECT_EQ(knobA->GetValue(), 0.0);
  EXPECT_TRUE(delegate.log.empty());

  graphics.Refresh();
  // Frame 0 (0xFF000000, opaque) over white at a quarter weight.
  const int expected = static_cast<int>(255 - 255 * 0.25 + 0.5);
  // The point (11, 11) lies in A alone, so just one greyed layer is blended over the white. The
  // result is about 191, and the tolerance of 1 allows for a different rounding.
  EXPECT_NEAR(static_cast<int>(Pixel(11, 11) & 0xFF), expected, 1);
  EXPECT_NEAR(static_cast<int>((Pixel(11, 11) >> 16) & 0xFF), expected, 1);
}

TEST_F(IGraphicsTest, DragIsOneGestureWithAnEditForEveryMove) {
  // The press opens the gesture and the release closes it. Each move of 5 pixels over the knob's
  // height of 10 and a gearing of 4 adds 0.125.
  graphics.OnMouseDown(11, 11, kLeft);
  graphics.OnMouseDrag(11, 6, 0, -5, kLeft);
  graphics.OnMouseDrag(11, 1, 0, -5, kLeft);
  graphics.OnMouseUp(11, 1, kLeft);
  EXPECT_EQ(delegate.log, (Log{"begin 1", "set 1 0.125", "set 1 0.25", "end 1"}));
}

// Hosts echo each edit back through a later processing call, which records
// it in the control as a value from the plug-in; by then the hand has moved on.
TEST_F(IGraphicsTest, HeldKnobKeepsItsOwnValueAndShowsTheParametersOnceLetGo) {
  graphics.OnMouseDown(11, 11, kLeft);
  graphics.OnMouseDrag(11, 6, 0, -5, kLeft);
  knobA->SetValueFromPlug(0.0);  // the echo of an older value
  graphics.Refresh();
  EXPECT_EQ(knobA->GetValue(), 0.125);
  // The second move builds on the knob's own 0.125 and gives 0.25. Had the echoed 0 been taken
  // over, it would give 0.125 again and the knob would jump back under the hand.
  graphics.OnMouseDrag(11, 1, 0, -5, kLeft);
  EXPECT_EQ(delegate.log, (Log{"begin 1", "set 1 0.125", "set 1 0.25"}));

  // Two candidates are set up on purpose: a late echo of 0.125 and the parameter's present 0.6. On
  // release the control must take the parameter's value, as the echo may be out of date.
  knobA->SetValueFromPlug(0.125);
  delegate.values[1] = 0.6;  // where the parameter stands when the hand lets go
  graphics.OnMouseUp(11, 1, kLeft);
  graphics.Refresh();
  EXPECT_EQ(knobA->GetValue(), 0.6);
  EXPECT_EQ(Pixel(12, 12), KnobFrameColour(6));
  knobA->SetValueFromPlug(0.3);  // not held: values from the plug-in show again
  graphics.Refresh();
  EXPECT_EQ(knobA->GetValue(), 0.3);
}

TEST_F(IGraphicsTest, EndingTheInteractionClosesAnOpenGesture) {
  graphics.OnMouseDown(11, 11, kLeft);
  graphics.OnMouseDrag(11, 6, 0, -5, kLeft);
  graphics.EndInteraction();  // the window closed with the button held
  // The drag and release that still arrive find no held control. They must add neither an edit
  // outside a gesture nor a second end.
  graphics.OnMouseDrag(11, 1, 0, -5, kLeft);
  graphics.OnMouseUp(11, 1, kLeft);
  EXPECT_EQ(delegate.log, (Log{"begin 1", "set 1 0.125", "end 1"}));
}

TEST_F(IGraphicsTest, SwitchClickIsOneGesture) {
  // The switch is placed clear of both knobs, so the press can reach nothing else.
  auto* sw = new ISwitchControl(&delegate, 60, 40, 3, SwitchStrip());
  graphics.AddControl(sw);
  graphics.OnMouseDown(61, 41, kLeft);
  graphics.OnMouseUp(61, 41, kLeft);
  EXPECT_EQ(delegate.log, (Log{"begin 3", "set 3 1", "end 3"}));
}

TEST_F(IGraphicsTest, WheelStepIsAGestureOfItsOwn) {
  // No button is held here, so the wheel step has to open and close the gesture itself. Two steps
  // of 0.01 give 0.02.
  graphics.OnMouseWheel(11, 11, IMouseMod{}, 2.0);
  EXPECT_EQ(delegate.log, (Log{"begin 1", "set 1 0.02", "end 1"}));
}

TEST_F(IGraphicsTest, RightPressAsksForTheContextMenuAndEditsNothing) {
  // The menu entry holds the parameter index and the point of the press. The drag after it would
  // be worth 0.25 with the left button and must leave no trace.
  graphics.OnMouseDown(11, 12, kRight);
  graphics.OnMouseDrag(11, 2, 0, -10, kRight);
  graphics.OnMouseUp(11, 2, kRight);
  EXPECT_EQ(delegate.log, (Log{"menu 1 11 12"}));
  graphics.OnMouseDown(90, 50, kRight);
  EXPECT_EQ(delegate.log.size(), 1u) << "the background has no parameter";
}

TEST_F(IGraphicsTest, RefreshWithNothingChangedDrawsNothing) {
  // The fixture has just drawn everything, so nothing is waiting to be redrawn.
  EXPECT_TRUE(graphics.Refresh().Empty());
  knobB->SetGrayed(false);  // already so: no change
  knobA->SetValueFromPlug(0.0);
  EXPECT_TRUE(graphics.Refresh().Empty());
}

TEST_F(IGraphicsTest, ValueFromThePlugInShowsAtTheNextRefreshInItsRectangleOnly) {
  // A copy of the picture before the change, row by row at 100 pixels a row, to compare with
  // afterwards.
  const std::vector<std::uint32_t> before(graphics.Pixels(), graphics.Pixels() + 100 * 60);
  knobB->SetValueFromPlug(1.0);
  EXPECT_EQ(Pixel(20, 20), KnobFrameColour(0)) << "not before the refresh";
  EXPECT_EQ(graphics.Refresh(), knobB->GetRECT());
  EXPECT_EQ(Pixel(20, 20), KnobFrameColour(kKnobFrames - 1));
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 100; ++x) {
      if (!knobB->GetRECT().Contains(x, y)) {
        // ASSERT ends the test at the first wrong pixel instead of reporting thousands of them.
        ASSERT_EQ(Pixel(x, y), before[static_cast<std::size_t>(y * 100 + x)]) << x << "," << y;
      }
    }
  }
  EXPECT_TRUE(delegate.log.empty()) << "a value from the plug-in is no edit";
  EXPECT_TRUE(graphics.Refresh().Empty());
}

TEST_F(IGraphicsTest, ValueForAParameterReachesEveryControlBoundToItFromAnyThread) {
  // A second control on parameter 2, away from the first, shows that the search does not stop at
  // the first match.
  auto* twinOfB = new IKnobMultiControl(&delegate, 60, 30, 2, KnobStrip());
  graphics.AddControl(twinOfB);
  graphics.DrawAll();
  IEditor& editor = graphics;
  std::thread audio([&] {
    editor.SetParamFromPlug(2, 1.0);
    // The background carries the index -1 itself, so a plain comparison of indices would match it
    // and set its value.
    editor.SetParamFromPlug(-1, 1.0);  // the background's "no parameter"
    editor.SetParamFromPlug(7, 1.0);   // no control shows it
  });
  // The join comes before the checks, so that the values are in place and the test thread reads
  // nothing while the other still writes.
  audio.join();
  EXPECT_EQ(knobB->GetValue(), 0.0) << "recorded only, until the refresh";
  // One refresh covers both knobs, so it returns the smallest rectangle around the two, here (15,
  // 15) to (70, 40).
  EXPECT_EQ(graphics.Refresh(), knobB->GetRECT().Union(twinOfB->GetRECT()));
  EXPECT_EQ(knobB->GetValue(), 1.0);
  EXPECT_EQ(twinOfB->GetValue(), 1.0);
  EXPECT_EQ(knobA->GetValue(), 0.0);
  EXPECT_EQ(graphics.GetControl(0)->GetValue(), 0.0);
  EXPECT_TRUE(delegate.log.empty()) << "a value from the plug-in is no edit";
}

TEST_F(IGraphicsTest, OverlappedControlIsRedrawnUnderTheOneAboveIt) {
  // The redrawn area of A takes in a corner of B. B has to be painted again after A, or A's new
  // frame would show on top.
  knobA->SetValueFromPlug(1.0);
  graphics.Refresh();
  EXPECT_EQ(Pixel(16, 16), KnobFrameColour(0)) << "B still covers the overlap";
  EXPECT_EQ(Pixel(11, 11), KnobFrameColour(kKnobFrames - 1));
}

TEST(IGraphicsOffscreen, HasNoWindowAndDrawsBeforeAnyControl) {
  RecordingDelegate delegate;
  IGraphics graphics(delegate, 645, 200, 25);
  // An editor built this way still draws into its own pixels although no window can be opened.
  // Without controls the picture is opaque black.
  EXPECT_FALSE(graphics.OpenWindow(nullptr, nullptr));
  EXPECT_EQ(graphics.Refresh(), IRECT(0, 0, 645, 200)) << "the first refresh draws everything";
  ASSERT_NE(graphics.Pixels(), nullptr);
  EXPECT_EQ(graphics.Pixels()[0], 0xFF000000u);
  EXPECT_EQ(graphics.FPS(), 25);
}

TEST(IGraphicsOffscreen, MissingResourceDrawsNothing) {
  RecordingDelegate delegate;
  IGraphics graphics(delegate, 10, 10, 25);
  // A missing image gives a bitmap with null data rather than a failure. A control holding such a
  // bitmap must still pass through drawing, leaving the black ground as it was.
  const IBitmap none = graphics.LoadBitmap(9199, nullptr, 0, 3);
  EXPECT_EQ(none.mData, nullptr);
  graphics.AddControl(new IKnobMultiControl(&delegate, 0, 0, 0, none));
  graphics.DrawAll();
  EXPECT_EQ(graphics.Pixels()[0], 0xFF000000u);
}

TEST(IGraphicsOffscreen, BitmapsByIdentifierComeFromTheGivenResources) {
  // A plug-in's images under identifiers of its own.
  class TwoImages final : public IPngResources {
  public:
    ResourceBytes FindPng(int id) const override {
      // Recording the identifiers shows that each load asks the given resources, and asks just
      // once. The member is mutable because FindPng is const.
      asked.push_back(id);
      return id == 9201 ? ResourceBytes{png.data(), png.size()} : ResourceBytes{};
    }
    std::vector<unsigned char> png = TestPng::Filmstrip(4, 2, 3, [](int k) { return 0xFF000010u * (k + 1); });
    mutable std::vector<int> asked;
  } images;
  RecordingDelegate delegate;
  IGraphics graphics(delegate, 10, 10, 25);
  const IBitmap strip = graphics.LoadBitmap(images, 9201, 3);
  ASSERT_NE(strip.mData, nullptr);
  // The strip stacks three frames of 4 by 2 pixels, so H is the height of the whole image, 6, and
  // not that of one frame.
  EXPECT_EQ(strip.W, 4);
  EXPECT_EQ(strip.H, 6);
  EXPECT_EQ(strip.N, 3);
  EXPECT_EQ(graphics.LoadBitmap(images, 9202).mData, nullptr) << "an identifier without an image";
  EXPECT_EQ(images.asked, (std::vector<int>{9201, 9202}));
}
