/*
 * Checks how knob and switch controls turn values into frames and mouse input into values. Some
 * tests send events through graphics, which finds the control under the mouse. Others call the
 * control's own handlers to isolate the arithmetic. A value set with SetValueFromPlug is read back
 * only after a Refresh, while user input shows in GetValue at once and reaches the delegate under
 * the parameter index given to the constructor.
 */
#include "graphics/IBitmapControl.h"
#include "graphics/IKnobControl.h"
#include "graphics/IKnobMultiControl.h"
#include "graphics/ISwitchControl.h"
#include "tests/graphics/EditorFixture.h"

#include <gtest/gtest.h>

using ControlsTest = EditorFixture;

// Frames count from 1, so the frame is 1 plus the value times (frames - 1), rounded. With 43
// frames, 0.0119 gives 0.4998 and stays on frame 1, while 0.0120 gives 0.504 and moves to frame 2.
// Values outside 0 to 1 land on the end frames, and a single frame is always 1.
TEST(FrameForValue, RoundsTheValueOntoTheFrames) {
  struct Case {
    double value;
    int frames;
    int frame;
  };
  const Case cases[] = {{0.0, 43, 1},  {1.0, 43, 43}, {0.5, 43, 22}, {0.0119, 43, 1}, {0.0120, 43, 2},
                        {-0.5, 43, 1}, {1.5, 43, 43}, {0.5, 1, 1},   {0.49, 2, 1},    {0.5, 2, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(IBitmapControl::FrameForValue(c.value, c.frames), c.frame) << c.value << " of " << c.frames;
  }
}

TEST_F(ControlsTest, KnobShowsTheFrameOfItsValue) {
  auto* knob = new IKnobMultiControl(&delegate, 20, 10, 1, KnobStrip());
  graphics.AddControl(knob);
  EXPECT_EQ(knob->GetRECT(), IRECT(20, 10, 30, 20)) << "one frame at the corner";
  // Frame k of the eleven is coloured k: the value's tenth, rounded.
  struct Case {
    double value;
    int frame;
  };
  const Case cases[] = {{0.0, 0},  {0.04, 0}, {0.06, 1},  {0.3, 3}, {0.54, 5},
                        {0.56, 6}, {0.94, 9}, {0.96, 10}, {1.0, 10}};
  // The refresh has to come between setting and looking, because the plug-in's value is only
  // recorded until then.
  for (const Case& c : cases) {
    knob->SetValueFromPlug(c.value);
    graphics.Refresh();
    EXPECT_EQ(Pixel(25, 15), KnobFrameColour(c.frame)) << c.value;
  }
}

TEST_F(ControlsTest, DragAddsPixelsOverHeightAndGearing) {
  auto* knob = new IKnobControl(&delegate, IRECT(0, 0, 43, 64), 2);
  graphics.AddControl(knob);
  struct Case {
    int dY;
    bool shift;
    bool ctrl;
    double change;
  };
  // The change is -dY over the height of 64 and a gearing of 4, so 64 pixels up give 0.25. Shift
  // or Ctrl divides that by ten. The last case adds a full 1.0 to 0.5 and is cut off at 1.0.
  const Case cases[] = {{-64, false, false, 0.25},
                        {64, false, false, -0.25},
                        {-64, true, false, 0.025},
                        {-64, false, true, 0.025},
                        {-256, false, false, 1.0}};
  for (const Case& c : cases) {
    // Each case starts again from the middle, leaving room for a change either way.
    knob->SetValueFromUserInput(0.5);
    graphics.OnMouseDown(5, 5, IMouseMod{true, false, false, false, false});
    IMouseMod mod{true, false, c.shift, c.ctrl, false};
    graphics.OnMouseDrag(5, 5 + c.dY, 0, c.dY, mod);
    graphics.OnMouseUp(5, 5 + c.dY, mod);
    EXPECT_DOUBLE_EQ(knob->GetValue(), std::clamp(0.5 + c.change, 0.0, 1.0)) << c.dY << c.shift << c.ctrl;
  }
  EXPECT_DOUBLE_EQ(delegate.values[2], 1.0) << "the last drag reached the plug-in";
}

TEST_F(ControlsTest, HorizontalKnobFollowsTheWidth) {
  auto* knob = new IKnobControl(&delegate, IRECT(0, 0, 40, 10), 0, IKnobControl::kHorizontal, 2.0);
  graphics.AddControl(knob);
  // 20 pixels over the width of 40 and a gearing of 2 give 0.25. The vertical -50 must not count.
  knob->OnMouseDrag(0, 0, 20, -50, IMouseMod{});
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.25);
}

TEST_F(ControlsTest, WheelStepsAndClamping) {
  auto* knob = new IKnobControl(&delegate, IRECT(0, 0, 10, 10), 0);
  graphics.AddControl(knob);
  // A wheel step is 0.01, or 0.001 with Shift or Ctrl. The sums are not exact in binary, hence the
  // tolerance.
  knob->OnMouseWheel(0, 0, IMouseMod{}, 3.0);
  EXPECT_NEAR(knob->GetValue(), 0.03, 1e-12);
  knob->OnMouseWheel(0, 0, IMouseMod{false, false, true, false, false}, 2.0);
  EXPECT_NEAR(knob->GetValue(), 0.032, 1e-12);
  knob->OnMouseWheel(0, 0, IMouseMod{false, false, false, true, false}, -1.0);
  EXPECT_NEAR(knob->GetValue(), 0.031, 1e-12);
  // 0.031 less 0.1 would be negative and stops at exactly 0. The NaN step after it must not get
  // into the value, since a NaN would pass through later additions.
  knob->OnMouseWheel(0, 0, IMouseMod{}, -10.0);
  EXPECT_EQ(knob->GetValue(), 0.0);
  knob->OnMouseWheel(0, 0, IMouseMod{}, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(knob->GetValue(), 0.0);
}

TEST_F(ControlsTest, DoubleClickSetsOnlyADefaultThatExists) {
  auto* knob = new IKnobControl(&delegate, IRECT(0, 0, 10, 10), 0);
  graphics.AddControl(knob);
  knob->SetValueFromUserInput(0.7);
  // Setting the 0.7 is itself user input, so the log is emptied to leave only what the double
  // click does.
  delegate.log.clear();
  knob->OnMouseDblClick(0, 0, IMouseMod{});
  EXPECT_EQ(knob->GetValue(), 0.7);
  EXPECT_TRUE(delegate.log.empty());
  knob->SetDefaultValue(0.25);
  knob->OnMouseDblClick(0, 0, IMouseMod{});
  EXPECT_EQ(knob->GetValue(), 0.25);
}

TEST_F(ControlsTest, SwitchStepsThroughItsFramesAndWrapsToZero) {
  auto* two = new ISwitchControl(&delegate, 0, 0, 0, SwitchStrip());
  graphics.AddControl(two);
  EXPECT_EQ(two->GetRECT(), IRECT(0, 0, 8, 4));
  // With N frames a click adds 1/(N - 1), and a click at 1.0 goes back to 0. Two frames therefore
  // alternate between 1 and 0.
  const double expected2[] = {1.0, 0.0, 1.0};
  for (double e : expected2) {
    two->OnMouseDown(1, 1, IMouseMod{});
    EXPECT_EQ(two->GetValue(), e);
  }
  two->OnMouseDblClick(1, 1, IMouseMod{});
  EXPECT_EQ(two->GetValue(), 0.0) << "the second click of a double click switches too";

  // Nothing is drawn in this test, so the two-frame picture can pass for three frames: N alone
  // sets the step of 0.5.
  IBitmap three = SwitchStrip();
  three.N = 3;
  auto* tri = new ISwitchControl(&delegate, 0, 20, 1, three);
  graphics.AddControl(tri);
  const double expected3[] = {0.5, 1.0, 0.0};
  for (double e : expected3) {
    tri->OnMouseDown(0, 20, IMouseMod{});
    EXPECT_DOUBLE_EQ(tri->GetValue(), e);
  }
}

TEST_F(ControlsTest, WheelOverASwitchIsIgnoredAndTheNextClickStillToggles) {
  auto* sw = new ISwitchControl(&delegate, 0, 0, 0, SwitchStrip());
  graphics.AddControl(sw);
  // These go through graphics, so the gesture calls around a wheel step would show in the log as
  // well.
  graphics.OnMouseWheel(1, 1, IMouseMod{}, 1.0);
  graphics.OnMouseWheel(1, 1, IMouseMod{}, -3.0);
  EXPECT_EQ(sw->GetValue(), 0.0);
  EXPECT_TRUE(delegate.log.empty()) << "no edit at all";
  graphics.OnMouseDown(1, 1, IMouseMod{true, false, false, false, false});
  graphics.OnMouseUp(1, 1, IMouseMod{});
  EXPECT_EQ(delegate.values[0], 1.0);
}

TEST_F(ControlsTest, SwitchShowsFrameZeroOffAndOneOn) {
  graphics.AttachBackground(Background());
  auto* sw = new ISwitchControl(&delegate, 10, 10, 0, SwitchStrip());
  graphics.AddControl(sw);
  // The whole picture is drawn once with the switch off, so that the later Refresh has to notice
  // the click by itself.
  graphics.DrawAll();
  EXPECT_EQ(Pixel(12, 12), 0xFFFF0000u);
  graphics.OnMouseDown(12, 12, IMouseMod{true, false, false, false, false});
  graphics.OnMouseUp(12, 12, IMouseMod{});
  graphics.Refresh();
  EXPECT_EQ(Pixel(12, 12), 0xFF00FF00u);
  EXPECT_EQ(delegate.values[0], 1.0);
}
