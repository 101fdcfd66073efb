/*
 * Checks the link between a plug-in and its editor in both directions. An edit from the editor
 * goes through SetParameterFromGUI into the parameter and its handler, while SetControlFromPlug
 * only records a value, which the knobs take over when the editor refreshes. EditedPlug supplies a
 * plug-in with knobs on it, and the tests read results from the knobs, the parameters and
 * TestPlug's call log.
 */
#include "graphics/IGraphics.h"
#include "graphics/IKnobControl.h"
#include "tests/host/framework/TestPlug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace {

// A plug-in with an offscreen editor of one plain knob per parameter 4, 5
// and (twice) 6.
struct EditedPlug {
  EditedPlug() {
    auto* graphics = new IGraphics(plug, 100, 100, 25);
    for (int p : {4, 5, 6, 6}) {
      knobs.push_back(new IKnobControl(&plug, IRECT(0, 10 * p, 10, 10 * p + 10), p));
      graphics->AddControl(knobs.back());
    }
    // 25.75 is 1 + 99 * 0.5^2 on the 1 to 100 ms range, so knobs[0] must show 0.5. It is set
    // before attaching, so the knob can only pick it up from attaching or drawing.
    plug.ParamAt(4)->SetPlain(25.75);
    plug.AttachEditor(graphics);
    plug.GetGUI()->DrawAll();
  }
  TestPlug plug;
  std::vector<IKnobControl*> knobs;
};

}  // namespace

TEST(EditorDelegate, AttachedEditorIsOwnedAndItsControlsGetTheirValues) {
  TestPlug bare;
  EXPECT_FALSE(bare.HasEditor());
  EXPECT_EQ(bare.GetGUI(), nullptr);
  bare.SetControlFromPlug(4, 0.5);  // no editor: nothing to do

  EditedPlug e;
  EXPECT_TRUE(e.plug.HasEditor());
  EXPECT_DOUBLE_EQ(e.knobs[0]->GetValue(), 0.5);
  EXPECT_DOUBLE_EQ(e.knobs[1]->GetValue(), e.plug.ParamAt(5)->NormalizedValue());
}

TEST(EditorDelegate, EditorEditSetsTheValueAndRunsTheHandlerOnce) {
  EditedPlug e;
  e.plug.calls.clear();
  e.plug.SetParameterFromGUI(4, 1.0);
  EXPECT_EQ(e.plug.ParamAt(4)->PlainValue(), 100.0);
  EXPECT_EQ(e.plug.calls, std::vector<int>{4});

  e.plug.SetParameterFromGUI(4, 1.5);
  EXPECT_EQ(e.plug.ParamAt(4)->PlainValue(), 100.0) << "limited to the range";
  e.plug.SetParameterFromGUI(4, std::numeric_limits<double>::quiet_NaN());
  e.plug.SetParameterFromGUI(-1, 0.5);
  e.plug.SetParameterFromGUI(17, 0.5);
  // The second call is the 1.5 edit: it runs the handler although the limited value was 100
  // already.
  EXPECT_EQ(e.plug.calls.size(), 2u) << "NaN and unknown indices change nothing";
  EXPECT_EQ(e.plug.ParamAt(4)->PlainValue(), 100.0);
}

TEST(EditorDelegate, ValuesFromThePlugInReachEveryControlOfTheParameterAtTheNextRefresh) {
  EditedPlug e;
  // A second thread plays the audio side. It is joined before Refresh, so the result does not
  // depend on timing.
  std::thread audio([&] { e.plug.SetControlFromPlug(6, 0.75); });
  audio.join();
  EXPECT_EQ(e.knobs[2]->GetValue(), 1.0) << "recorded only: still the default, 0 dB";
  EXPECT_FALSE(e.plug.GetGUI()->Refresh().Empty());
  EXPECT_EQ(e.knobs[2]->GetValue(), 0.75);
  EXPECT_EQ(e.knobs[3]->GetValue(), 0.75);
  EXPECT_DOUBLE_EQ(e.knobs[0]->GetValue(), 0.5);
}

TEST(EditorDelegate, TextsAndPlainValuesForThePrompt) {
  EditedPlug e;
  // One decimal comes from the 0.1 step of parameter 4. Parameter 2 is a switch that starts on.
  EXPECT_EQ(e.plug.GetParamDisplayText(4), "25.8");
  EXPECT_EQ(e.plug.GetParamDisplayText(2), "on");
  EXPECT_EQ(e.plug.GetParamDisplayText(99), "");
  EXPECT_DOUBLE_EQ(e.plug.ParamPlainToNormalized(4, 25.75), 0.5);
  EXPECT_EQ(e.plug.ParamPlainToNormalized(4, 500.0), 1.0);
  EXPECT_EQ(e.plug.ParamPlainToNormalized(4, -5.0), 0.0);
  EXPECT_DOUBLE_EQ(e.plug.GetParamNormalized(4), 0.5);
  EXPECT_EQ(e.plug.GetParamNormalized(-3), 0.0);
}
