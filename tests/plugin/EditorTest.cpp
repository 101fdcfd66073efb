// The compressor's editor drawn offscreen and worked with the mouse, against
// what its bitmaps and rules say each pixel and each edit must be.
#include "tests/plugin/CompressorHarness.h"

#include "graphics/BitmapCache.h"
#include "graphics/Font.h"
#include "graphics/IGraphics.h"
#include "graphics/IMeterControl.h"
#include "graphics/PixelBuffer.h"
#include "plugin/CompressorEditor.h"
#include "plugin/IKnobMultiControlText.h"
#include "plugin/resources/PluginImages.h"
#include "vst3/IEditController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using P = FendleStereoCompressor;

// The first flag is the left button and the second the right; the remaining three stay false, so
// every press in these tests comes without modifiers.
constexpr IMouseMod kLeft{true, false, false, false, false};
constexpr IMouseMod kRight{false, true, false, false, false};

// The host side of editor gestures, as a host records them.
class RecordingHandler final : public vst3::IComponentHandler {
public:
  // Offers no further interface and clears the out pointer, so a caller that ignores the result
  // still finds null.
  vst3::tresult PLUGIN_API queryInterface(const vst3::TUID, void** obj) override {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  // The count never deletes the object: the fixture holds the handler as a plain member. It starts
  // at 1, so balanced calls from the plug-in do not bring it to zero.
  vst3::uint32 PLUGIN_API addRef() override { return ++refs; }
  vst3::uint32 PLUGIN_API release() override { return --refs; }
  vst3::tresult PLUGIN_API beginEdit(vst3::ParamID id) override { return Log("begin", id); }
  // Stores the value beside the log entry, so values[i] belongs to the i-th "perform" line of the
  // log.
  vst3::tresult PLUGIN_API performEdit(vst3::ParamID id, vst3::ParamValue n) override {
    values.push_back(n);
    return Log("perform", id);
  }
  vst3::tresult PLUGIN_API endEdit(vst3::ParamID id) override { return Log("end", id); }
  // Answers without logging, so a restart request cannot disturb the exact gesture sequences the
  // tests compare.
  vst3::tresult PLUGIN_API restartComponent(vst3::int32) override { return vst3::kResultOk; }

  vst3::tresult Log(const char* what, vst3::ParamID id) {
    log.push_back(std::string(what) + " " + std::to_string(id));
    return vst3::kResultOk;
  }

  vst3::uint32 refs = 1;
  std::vector<std::string> log;
  std::vector<double> values;
};

// An initialised compressor and its editor, drawn once.
class EditorTest : public ::testing::Test {
protected:
  // The parameters get their preset values before the editor is fetched. The full draw at the end
  // leaves nothing pending, so what a later Refresh returns comes from the test's own changes. If
  // the assertion fails, googletest skips the test body, which would otherwise use the null
  // pointer.
  void SetUp() override {
    Initialise(plug);
    gui = plug.GetGUI();
    ASSERT_NE(gui, nullptr);
    gui->DrawAll();
  }

  // Gives null for a control of another kind, such as the softness knobs at 5 and 11, which have
  // no value text.
  IKnobMultiControlText* TextKnob(int order) { return dynamic_cast<IKnobMultiControlText*>(gui->GetControl(order)); }
  // Rows lie one after another, Width() pixels each, which holds at scale 1. The scale test
  // indexes the pixels with its own window width instead.
  std::uint32_t Pixel(int x, int y) const { return gui->Pixels()[y * gui->Width() + x]; }

  // The pixels of rect that do not show the frame of the filmstrip whose top
  // row is frameTop over the background at the weight. The reference is the
  // plain formula for premultiplied pixels in floating point; the compositor
  // works in 8-bit steps, the weight's too, so a channel may be two off.
  int Mismatches(const IRECT& rect, int bitmapId, int frameTop, double weight) const {
    const BitmapImage* background = BitmapCache::Instance().Find(CompressorEditor::kBackgroundId);
    const BitmapImage* strip = BitmapCache::Instance().Find(bitmapId);
    int count = 0;
    for (int y = rect.T; y < rect.B; ++y) {
      for (int x = rect.L; x < rect.R; ++x) {
        // Rect coordinates become strip coordinates: the frame starts at column 0 and at row
        // frameTop. With a rect top of 26 and frameTop 903, screen row 30 reads strip row 907.
        const std::uint32_t source = strip->Row(frameTop + y - rect.T)[x - rect.L];
        count += !Over(Pixel(x, y), source, background->Row(y)[x], weight);
      }
    }
    return count;
  }

  // The source channels already contain their alpha, so they are scaled by the weight alone, while
  // the background keeps what the weighted alpha leaves free. An opaque source of 200 over 100 at
  // weight 0.25 has coverage 0.25 and gives 50 + 75 = 125, so 123 to 127 pass. The top byte of the
  // shown pixel is not compared.
  static bool Over(std::uint32_t shown, std::uint32_t source, std::uint32_t background, double weight) {
    const double coverage = static_cast<double>(source >> 24) / 255.0 * weight;
    for (int shift : {0, 8, 16}) {
      const double expected = static_cast<double>((source >> shift) & 0xFFu) * weight +
                              static_cast<double>((background >> shift) & 0xFFu) * (1.0 - coverage);
      if (std::abs(static_cast<double>((shown >> shift) & 0xFFu) - expected) > 2.0) return false;
    }
    return true;
  }

  // The pixels of rect that differ from the expected picture.
  int Differences(const PixelBuffer& expected, const IRECT& rect) const {
    int count = 0;
    for (int y = rect.T; y < rect.B; ++y) {
      for (int x = rect.L; x < rect.R; ++x) {
        count += expected.Pixel(x, y) != Pixel(x, y);
      }
    }
    return count;
  }

  RecordingHandler handler;  // outlives the plug-in, which holds a reference
  P plug{IPlugInstanceInfo{}};
  IGraphics* gui = nullptr;
};

}  // namespace

// Order 0 is the background, 1 to 12 are two rows of six knobs, 13 is Dry/Wet, 14 to 17 are the
// switches and 18 and 19 the meters. Hit tests and the other tests address controls by these
// numbers, so inserting a control shifts everything after it.
TEST_F(EditorTest, EighteenControlsAndTwoMetersInTheirPlacesAndOrder) {
  struct Place {
    int order;
    IRECT rect;
    int param;
  };
  const Place places[] = {{0, {0, 0, 645, 200}, -1},
                          {1, {163, 26, 206, 90}, P::kAttack1},
                          {4, {370, 26, 413, 90}, P::kRatio1},
                          {5, {439, 26, 482, 69}, P::kSoftness1},
                          {11, {439, 111, 482, 154}, P::kSoftness2},
                          {12, {508, 111, 551, 175}, P::kMakeup2},
                          {13, {577, 68, 620, 111}, P::kDryWet},
                          {14, {25, 36, 78, 68}, P::kMiddleSide},
                          {15, {25, 121, 78, 153}, P::kLinkChannels},
                          {17, {94, 121, 147, 153}, P::kEnableChannel2},
                          // The meters, under Dry/Wet, bound to no parameter.
                          {18, {574, 134, 582, 182}, -1},
                          {19, {615, 134, 623, 182}, -1}};
  ASSERT_EQ(gui->NControls(), 20);
  EXPECT_EQ(gui->Width(), 645);
  EXPECT_EQ(gui->Height(), 200);
  EXPECT_EQ(gui->FPS(), 25);
  for (const Place& p : places) {
    EXPECT_EQ(gui->GetControl(p.order)->GetRECT(), p.rect) << p.order;
    EXPECT_EQ(gui->GetControl(p.order)->ParamIdx(), p.param) << p.order;
  }
  // Starts at 1 because the background overlaps every other control. Each remaining pair is
  // checked once.
  for (int a = 1; a < gui->NControls(); ++a) {
    for (int b = a + 1; b < gui->NControls(); ++b) {
      EXPECT_FALSE(gui->GetControl(a)->GetRECT().Intersects(gui->GetControl(b)->GetRECT())) << a << " and " << b;
    }
  }
  // Null marks the softness knob, which is no text knob; the empty string marks the ratio, which
  // has a text but no unit.
  const char* const units[] = {"ms", "ms", "dB", "", nullptr, "dB"};
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 6; ++i) {
      IKnobMultiControlText* knob = TextKnob(1 + 6 * row + i);
      // Must stay fatal: it ties a missing knob to a null unit, so the comparison below never
      // reads a string from a null pointer.
      ASSERT_EQ(knob == nullptr, units[i] == nullptr) << 1 + 6 * row + i;
      if (knob) {
        EXPECT_EQ(knob->Unit(), units[i]);
        EXPECT_EQ(knob->TextRect(),
                  IRECT(knob->GetRECT().L, knob->GetRECT().B - 20, knob->GetRECT().R, knob->GetRECT().B));
      }
    }
  }
}

// Bottom and right edges are exclusive. The picture covers rows 26 to 68 and the strip rows 70 to
// 89, so row 69 belongs to neither.
TEST_F(EditorTest, ValueKnobGeometryAndTheFrameOfEachValue) {
  IKnobMultiControlText* attack = TextKnob(1);
  EXPECT_EQ(attack->ImageRect(), IRECT(163, 26, 206, 69));
  EXPECT_EQ(attack->TextRect(), IRECT(163, 70, 206, 90));

  // Normalised value -> the top of its 43-pixel frame in the filmstrip.
  struct Case {
    double value;
    int frameTop;
  };
  // The frame is the value times 42, rounded to the nearest, and its top is 43 times that. 0.02
  // gives 0.84, frame 1, row 43; 0.011 gives 0.46 and stays at frame 0; 0.9883 gives 41.51 and
  // already shows the last frame, 42, at row 1806.
  const Case cases[] = {{0.0, 0}, {1.0, 1806}, {0.5, 903}, {0.02, 43}, {0.011, 0}, {0.9883, 1806}};
  const IRECT picture = attack->ImageRect();
  for (const Case& c : cases) {
    // The value is set on the plug-in and not through the knob, so the knob has to be brought up
    // to date before Refresh can draw the new frame.
    plug.SetParameterFromGUI(P::kAttack1, c.value);
    plug.RedrawParamControls();
    gui->Refresh();
    EXPECT_EQ(Mismatches(picture, CompressorEditor::kKnobId, c.frameTop, 1.0), 0) << c.value;
  }
}

TEST_F(EditorTest, EachKnobShowsTheFrameOfItsValue) {
  Set(plug, P::kAttack1, 25.75);   // normalised 0.5: frame 22
  Set(plug, P::kDryWet, 0.25);     // frame 12 (10.5 rounds up)
  Set(plug, P::kThreshold2, -40);  // frame 1
  plug.RedrawParamControls();
  gui->Refresh();
  struct Case {
    int order;
    int bitmap;
    int frameTop;
  };
  // The frame numbers in the remarks above count from 1, while the tops here count from 0: frame
  // 22 starts at 21 * 43 = 903 and frame 12 at 11 * 43 = 473. Controls 4, 5 and 6 were not touched
  // and show their defaults.
  const Case cases[] = {{1, CompressorEditor::kKnobId, 903}, {13, CompressorEditor::kCentredKnobId, 473},
                        {9, CompressorEditor::kKnobId, 0},   {4, CompressorEditor::kKnobId, 43 * 4},
                        {6, CompressorEditor::kKnobId, 0},   {5, CompressorEditor::kKnobId, 43 * 30}};
  for (const Case& c : cases) {
    IControl* control = gui->GetControl(c.order);
    const IRECT picture(control->GetRECT().L, control->GetRECT().T, control->GetRECT().L + 43,
                        control->GetRECT().T + 43);
    EXPECT_EQ(Mismatches(picture, c.bitmap, c.frameTop, 1.0), 0) << "control " << c.order;
  }
}

// A switch frame is 32 rows high, the height of the control, so the second frame starts at row 32.
// By default middle/side is off and channel 1 is enabled.
TEST_F(EditorTest, SwitchesShowFrameZeroOffAndOneOn) {
  const IRECT middleSide(25, 36, 78, 68);
  const IRECT enable1(94, 36, 147, 68);
  EXPECT_EQ(Mismatches(middleSide, CompressorEditor::kSwitchId, 0, 1.0), 0);
  EXPECT_EQ(Mismatches(enable1, CompressorEditor::kSwitchId, 32, 1.0), 0);
}

TEST_F(EditorTest, ValueTextsWithTheirUnitsSitCentredInTheirStrips) {
  Set(plug, P::kAttack1, 10.0);
  Set(plug, P::kRatio1, 7.0);
  struct Case {
    int order;
    const char* text;
  };
  // The ratio has no unit, so its text is the bare number without a trailing space. Controls 3, 6
  // and 8 are at their defaults.
  const Case cases[] = {{1, "10.0 ms"}, {3, "0.0 dB"}, {4, "7"}, {6, "0.0 dB"}, {8, "10.0 ms"}};
  gui->DrawAll();
  const Font* font = Font::Get("Verdana", 10, true, false, true);
  ASSERT_NE(font, nullptr);
  for (const Case& c : cases) {
    const IRECT strip = TextKnob(c.order)->TextRect();
    // The picture has the editor's full size so that the strip's coordinates apply to both. The
    // knobs are missing from it, which does no harm because only the strip is compared.
    PixelBuffer expected(gui->Width(), gui->Height());
    expected.Copy(*BitmapCache::Instance().Find(CompressorEditor::kBackgroundId), IRECT(0, 0, 645, 200), 0, 0);
    font->Draw(expected, c.text, strip, IText::kAlignCenter, IColor(255, 0, 0, 0), 1.0f);
    EXPECT_EQ(Differences(expected, strip), 0) << c.text;
  }
}

TEST_F(EditorTest, LinkedEditorShowsChannelTwoAtAQuarterAndIgnoresTheMouseThere) {
  Set(plug, P::kLinkChannels, 1.0);
  EXPECT_FALSE(gui->Refresh().Empty());
  // Channel 2's knobs at their defaults: the top row of each one's frame.
  struct Knob {
    int order;
    int frameTop;
  };
  // The frames follow from the defaults: an attack of 10 ms is normalised 0.3015, times 42 is
  // 12.66, so frame 13; a threshold of 0 dB is the top of its range, frame 42.
  const Knob knobs[] = {{7, 43 * 13}, {8, 43 * 13}, {9, 43 * 42}, {10, 43 * 4}, {11, 43 * 30}, {12, 0}};
  for (const Knob& k : knobs) {
    IControl* control = gui->GetControl(k.order);
    const IRECT picture(control->GetRECT().L, control->GetRECT().T, control->GetRECT().L + 43,
                        control->GetRECT().T + 43);
    EXPECT_EQ(Mismatches(picture, CompressorEditor::kKnobId, k.frameTop, 0.25), 0) << "greyed control " << k.order;
    // A greyed control must also drop out of the hit test, so that a press at its place does not
    // reach it.
    EXPECT_NE(gui->FindControl(picture.L + 5, picture.T + 5), control);
  }
  const IRECT attack1(163, 26, 206, 69);
  EXPECT_EQ(Mismatches(attack1, CompressorEditor::kKnobId, 43 * 13, 1.0), 0) << "channel 1 stays whole";
  EXPECT_EQ(gui->FindControl(170, 30), gui->GetControl(1));
  EXPECT_EQ(gui->FindControl(600, 80), gui->GetControl(13));
  // The link switch has to stay reachable, or the mouse could not undo the link.
  EXPECT_EQ(gui->FindControl(30, 125), gui->GetControl(15));

  // The press lies on channel 2's attack knob, and 60 pixels upwards would raise a live one
  // clearly. The values are compared exactly because no write at all may happen.
  const double before = plug.ParamAt(P::kAttack2)->PlainValue();
  gui->OnMouseDown(170, 120, kLeft);
  gui->OnMouseDrag(170, 60, 0, -60, kLeft);
  gui->OnMouseUp(170, 60, kLeft);
  EXPECT_EQ(plug.ParamAt(P::kAttack2)->PlainValue(), before);

  Set(plug, P::kLinkChannels, 0.0);
  gui->Refresh();
  // Linking changes the look and not the value, so the same frame returns at full weight.
  const IRECT attack2(163, 111, 206, 154);
  EXPECT_EQ(Mismatches(attack2, CompressorEditor::kKnobId, 43 * 13, 1.0), 0) << "whole again when unlinked";
}

TEST_F(EditorTest, DragIsOneHostGestureAndEveryValueRunsTheHandler) {
  plug.setComponentHandler(&handler);
  // Read before the drag because attack 1's handler must change this factor; the comparison at the
  // end shows that edits reach the processing and not just the parameter.
  const double factorBefore = plug.smoother1.get_release();
  gui->OnMouseDown(180, 40, kLeft);
  gui->OnMouseDrag(180, 24, 0, -16, kLeft);
  gui->OnMouseDrag(180, 8, 0, -16, kLeft);
  gui->OnMouseUp(180, 8, kLeft);
  // The number is the parameter's index, here attack 1. The press performs one edit and each of
  // the two moves another, all inside a single begin and end.
  EXPECT_EQ(handler.log, (std::vector<std::string>{"begin 4", "perform 4", "perform 4", "perform 4", "end 4"}));
  // The normalised form of the default 10 ms. The values in these tests fit 1 + 99 * n * n
  // milliseconds: n = 0.5 gives 25.75, n = 1 gives 100, and 10 ms needs the square root of 9 / 99.
  const double start = 0.30151134457776363;
  ASSERT_EQ(handler.values.size(), 3u);
  EXPECT_NEAR(handler.values[0], start, 1e-12) << "the press passes the value on unmoved";
  // The two moves add up to 32 pixels, which raise the value by 0.125 to about 0.4265.
  EXPECT_NEAR(handler.values[2], start + 32.0 / 64.0 / 4.0, 1e-12);
  EXPECT_NEAR(plug.ParamAt(P::kAttack1)->NormalizedValue(), handler.values[2], 1e-12);
  EXPECT_NE(plug.smoother1.get_release(), factorBefore) << "the handler ran";
}

// The host echoes each edit through a later processing call; while the knob
// is held its text follows the hand, not an echo that lags behind.
TEST_F(EditorTest, HeldKnobsTextShowsItsOwnValueThenTheParameters) {
  gui->OnMouseDown(180, 40, kLeft);
  // 16 pixels add 0.0625 to 0.3015; 0.3640 is 1 + 99 * 0.1325, about 14.1 ms.
  gui->OnMouseDrag(180, 24, 0, -16, kLeft);   // 10 ms up to 14.1 ms
  plug.ParamAt(P::kAttack1)->SetPlain(12.0);  // an older value comes back
  // Hands the older value to the control as well, so the knob has to hold its own against both the
  // parameter and the update sent to it.
  plug.SetControlFromPlug(P::kAttack1, plug.ParamAt(P::kAttack1)->NormalizedValue());
  gui->Refresh();
  EXPECT_EQ(TextKnob(1)->ValueText(), "14.1 ms");
  gui->OnMouseUp(180, 24, kLeft);
  gui->Refresh();
  EXPECT_EQ(TextKnob(1)->ValueText(), "12.0 ms") << "let go: the parameter's value";
}

TEST_F(EditorTest, DoubleClickOnAKnobSetsItsDefaultAsOneGesture) {
  Set(plug, P::kRatio1, 8.0);
  Set(plug, P::kDryWet, 0.3);
  gui->Refresh();
  plug.setComponentHandler(&handler);
  // The double click arrives in place of a second press, so the handler sees one begin, one
  // perform and one end, with the release closing the gesture.
  gui->OnMouseDblClick(390, 40, kLeft);  // Ratio ch1's picture
  gui->OnMouseUp(390, 40, kLeft);
  gui->OnMouseDblClick(598, 89, kLeft);  // Dry/Wet
  gui->OnMouseUp(598, 89, kLeft);
  EXPECT_EQ(handler.log,
            (std::vector<std::string>{"begin 7", "perform 7", "end 7", "begin 16", "perform 16", "end 16"}));
  EXPECT_EQ(plug.ParamAt(P::kRatio1)->PlainValue(), 2.0);
  EXPECT_EQ(plug.ParamAt(P::kDryWet)->PlainValue(), 1.0);
  gui->OnMouseDblClick(40, 50, kLeft);  // a switch: the second click of a pair toggles
  gui->OnMouseUp(40, 50, kLeft);
  EXPECT_EQ(plug.ParamAt(P::kMiddleSide)->PlainValue(), 1.0);
}

TEST_F(EditorTest, SwitchClickIsAGestureAndLinkGreysAtTheNextRefresh) {
  plug.setComponentHandler(&handler);
  gui->OnMouseDown(40, 130, kLeft);
  gui->OnMouseUp(40, 130, kLeft);
  EXPECT_EQ(handler.log, (std::vector<std::string>{"begin 1", "perform 1", "end 1"}));
  EXPECT_EQ(handler.values, std::vector<double>{1.0});
  EXPECT_EQ(plug.ParamAt(P::kLinkChannels)->PlainValue(), 1.0);
  // The control is greyed as soon as the click is handled; the pixels follow with the Refresh
  // below.
  EXPECT_TRUE(plug.channel2Controls[0]->IsGrayed());
  const IRECT redrawn = gui->Refresh();
  // The rectangle runs from the left edge of channel 2's attack knob to the lower right corner of
  // its make-up knob. Intersecting shows that the redrawn area covers it whole while leaving room
  // for more, such as the switch itself.
  EXPECT_EQ(redrawn.Intersect(IRECT(163, 111, 551, 175)), IRECT(163, 111, 551, 175));
  // The first Refresh has used up the pending changes, so with no new edit nothing is left to
  // draw.
  EXPECT_TRUE(gui->Refresh().Empty());
}

TEST_F(EditorTest, TextStripOpensThePromptFromItsTopEdgeAndTheTypedValueIsAnEdit) {
  plug.setComponentHandler(&handler);
  gui->OnMouseDown(185, 69, kLeft);  // one pixel above the strip: the knob
  gui->OnMouseUp(185, 69, kLeft);
  EXPECT_FALSE(gui->IsPrompting());
  // The press on the knob was a gesture of its own. Its entries are dropped so that the log below
  // starts with the prompt.
  handler.log.clear();
  gui->OnMouseDown(185, 70, kLeft);
  gui->OnMouseUp(185, 70, kLeft);
  ASSERT_TRUE(gui->IsPrompting());
  // The prompt starts with the number alone, without the unit: four characters, which the four
  // backspaces below remove.
  EXPECT_EQ(gui->GetPrompt().Text(), "10.0");
  EXPECT_TRUE(handler.log.empty()) << "opening the prompt is no gesture";
  for (int i = 0; i < 4; ++i) {
    gui->OnKeyDown(IGraphics::kKeyBackspace, IMouseMod{});
  }
  for (char c : std::string("500")) {
    gui->OnKeyDown(c, IMouseMod{});
  }
  gui->OnKeyDown(IGraphics::kKeyEnter, IMouseMod{});
  // 500 lies above the 100 ms maximum, so the host is sent the limited value, normalised 1.0, and
  // not what was typed.
  EXPECT_EQ(plug.ParamAt(P::kAttack1)->PlainValue(), 100.0) << "limited to the range";
  EXPECT_EQ(handler.log, (std::vector<std::string>{"begin 4", "perform 4", "end 4"}));
  EXPECT_EQ(handler.values.back(), 1.0);
  EXPECT_DOUBLE_EQ(TextKnob(1)->GetValue(), 1.0);
}

TEST_F(EditorTest, RightButtonOnThePictureDoesNotPromptAndInTheEditorAsksForTheMenuOnly) {
  IKnobMultiControlText* attack = TextKnob(1);
  // Calls the control directly, past the editor's own handling of the buttons, to test the knob's
  // rule alone. Below, the same strip position goes through the editor, with the opposite result.
  attack->OnMouseDown(185, 40, kRight);
  EXPECT_FALSE(gui->IsPrompting());
  attack->OnMouseDown(185, 80, kRight);
  EXPECT_TRUE(gui->IsPrompting()) << "on the control itself any button opens the prompt in the strip";
  // Closes the prompt, so that the later check for no prompt tests the right press and not a
  // leftover.
  gui->OnKeyDown(IGraphics::kKeyEscape, IMouseMod{});

  plug.setComponentHandler(&handler);
  gui->OnMouseDown(185, 80, kRight);
  gui->OnMouseUp(185, 80, kRight);
  EXPECT_FALSE(gui->IsPrompting());
  EXPECT_TRUE(handler.log.empty()) << "a right press is the host's context menu, never an edit";
}

TEST_F(EditorTest, AutomationAndRestoredStateShowAtTheNextRefresh) {
  plug.ParamAt(P::kThreshold1)->SetNormalized(0.5);  // as the processing call's queue does
  plug.SetControlFromPlug(P::kThreshold1, 0.5);
  plug.ParamChanged(P::kThreshold1);
  const IRECT redrawn = gui->Refresh();
  // The redrawn area is exactly threshold 1's rectangle, picture and text strip together, so one
  // automated parameter does not redraw its neighbours.
  EXPECT_EQ(redrawn, IRECT(301, 26, 344, 90));
  EXPECT_DOUBLE_EQ(TextKnob(3)->GetValue(), 0.5);

  plug.ParamAt(P::kRatio2)->SetPlain(50.0);
  // No separate redraw call follows: restoring a preset has to update the controls by itself.
  plug.RestorePreset(0);
  gui->Refresh();
  EXPECT_DOUBLE_EQ(TextKnob(3)->GetValue(), 1.0) << "back to the default 0 dB";
}

// The editor at 2 and 1.5 times its size against a picture made here from
// the module's artwork for that scale: every rectangle's edges at the
// nearest device pixel, each control's frame at its corner (cut to the
// control), the value texts in a font of the scaled size.
TEST_F(EditorTest, AtAScaleEveryPixelComesFromTheArtworkOfThatScale) {
  Set(plug, P::kAttack1, 25.75);
  Set(plug, P::kDryWet, 0.25);
  Set(plug, P::kMiddleSide, 1.0);
  plug.RedrawParamControls();
  struct Scale {
    float factor;
    int percent;
    int width;
    int height;
  };
  // The sizes are rounded like every other edge: 645 * 1.5 = 967.5 becomes 968.
  for (const Scale scale : {Scale{2.0f, 200, 1290, 400}, Scale{1.5f, 150, 968, 300}}) {
    SCOPED_TRACE(scale.percent);
    gui->SetScale(scale.factor);
    gui->Refresh();
    ASSERT_EQ(gui->WindowWidth(), scale.width);
    ASSERT_EQ(gui->WindowHeight(), scale.height);
    // Rounds halves upwards, so an edge shared by two rectangles lands on the same device pixel
    // for both.
    auto device = [&](int v) { return static_cast<int>(std::floor(v * static_cast<double>(scale.factor) + 0.5)); };
    // The artwork's number is the percentage times 100 plus the base id: the background, 101, is
    // 20101 at 200 percent and 15101 at 150. It is decoded here and not taken from the cache, so
    // the expected picture does not depend on which bitmaps the editor picked.
    auto artwork = [&](int id) {
      const ResourceBytes png = PluginImages().FindPng(scale.percent * 100 + id);
      return BitmapImage::DecodePng(png.data, png.size);
    };
    PixelBuffer expected(scale.width, scale.height);
    expected.Copy(*artwork(101), IRECT(0, 0, scale.width, scale.height), 0, 0);
    const Font* font = Font::Get("Verdana", device(10), true, false, true);
    ASSERT_NE(font, nullptr);
    // The frame each control shows, from 0: attack 1 at 25.75 ms and the
    // mix at 0.25 as set, the other knobs at their defaults, middle/side on.
    // The two meters after them show no frame.
    const int frameOf[] = {0, 21, 13, 42, 4, 30, 0, 13, 13, 42, 4, 30, 0, 11, 1, 0, 1, 1};
    ASSERT_EQ(gui->NControls(), 20);
    for (int order = 1; order < gui->NControls(); ++order) {
      const IControl* control = gui->GetControl(order);
      // Must come before frameOf is read: the table ends at order 17, and the meters are 18 and
      // 19.
      if (dynamic_cast<const IMeterControl*>(control)) {
        continue;  // at rest: no bar over the artwork's window
      }
      const int id = order == 13 ? 103 : order >= 14 ? 104 : 102;
      const int frames = id == 104 ? 2 : 43;
      const auto strip = artwork(id);
      // The frame height comes from the artwork itself, since 43 * 1.5 is no whole number.
      const int frameH = strip->Height() / frames;
      const int frame = frameOf[order];
      const IRECT r = control->GetRECT();
      // Left and right edges are rounded separately, so a control can be narrower than its
      // artwork: at 1.5, 163 becomes 245 and 206 becomes 309, 64 pixels, and a frame 65 wide would
      // lose its last column.
      const IRECT picture(device(r.L), device(r.T), std::min(device(r.R), device(r.L) + strip->Width()),
                          std::min(device(r.B), device(r.T) + frameH));
      expected.Blend(*strip, picture, 0, frame * frameH, 1.0f);
      if (const auto* knob = dynamic_cast<const IKnobMultiControlText*>(control)) {
        // The text is put together from the parameter and not taken from the knob's ValueText, so
        // an error there would show up as differing pixels.
        std::string text = plug.GetParamDisplayText(control->ParamIdx());
        if (!knob->Unit().empty()) {
          text += " " + knob->Unit();
        }
        // The strip's top is scaled as an edge of its own and not measured from the scaled bottom:
        // 70 and 90 become 105 and 135 at 1.5.
        const IRECT strip20(device(r.L), device(r.B - 20), device(r.R), device(r.B));
        font->Draw(expected, text.c_str(), strip20, IText::kAlignCenter, IColor(255, 0, 0, 0), 1.0f);
      }
    }
    int differences = 0;
    for (int y = 0; y < scale.height; ++y) {
      for (int x = 0; x < scale.width; ++x) {
        differences += expected.Pixel(x, y) != gui->Pixels()[y * scale.width + x];
      }
    }
    EXPECT_EQ(differences, 0);
  }
  gui->SetScale(1.0f);
}

TEST(EditorBitmaps, DecodedOncePerProcessWhateverTheNumberOfInstances) {
  P first{IPlugInstanceInfo{}};
  // Taken while one instance exists. Neither the lookups below nor two more instances, created and
  // destroyed again, may raise it.
  const int decoded = BitmapCache::Instance().DecodeCount();
  for (int id = CompressorEditor::kBackgroundId; id <= CompressorEditor::kSwitchId; ++id) {
    EXPECT_NE(BitmapCache::Instance().Find(id), nullptr) << id;
  }
  {
    P second{IPlugInstanceInfo{}};
    P third{IPlugInstanceInfo{}};
  }
  EXPECT_EQ(BitmapCache::Instance().DecodeCount(), decoded);
}
