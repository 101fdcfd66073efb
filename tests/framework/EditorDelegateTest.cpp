#include "graphics/IGraphics.h"
#include "graphics/IKnobControl.h"
#include "tests/framework/TestPlug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace {

using T = TestPlug;

// A plug-in with an offscreen editor of one plain knob for the time, one for
// the mix and two for the level.
struct EditedPlug {
  EditedPlug() {
    auto* graphics = new IGraphics(plug, 100, 100, 25);
    for (int p : {T::kTime, T::kMix, T::kLevel, T::kLevel}) {
      knobs.push_back(new IKnobControl(&plug, IRECT(0, 10 * p, 10, 10 * p + 10), p));
      graphics->AddControl(knobs.back());
    }
    plug.ParamAt(T::kTime)->SetPlain(25.75);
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
  bare.SetControlFromPlug(T::kTime, 0.5);  // no editor: nothing to do

  EditedPlug e;
  EXPECT_TRUE(e.plug.HasEditor());
  EXPECT_DOUBLE_EQ(e.knobs[0]->GetValue(), 0.5);
  EXPECT_DOUBLE_EQ(e.knobs[1]->GetValue(), e.plug.ParamAt(T::kMix)->NormalizedValue());
}

TEST(EditorDelegate, EditorEditSetsTheValueAndRunsTheHandlerOnce) {
  EditedPlug e;
  e.plug.calls.clear();
  e.plug.SetParameterFromGUI(T::kTime, 1.0);
  EXPECT_EQ(e.plug.ParamAt(T::kTime)->PlainValue(), 100.0);
  EXPECT_EQ(e.plug.calls, std::vector<int>{T::kTime});

  e.plug.SetParameterFromGUI(T::kTime, 1.5);
  EXPECT_EQ(e.plug.ParamAt(T::kTime)->PlainValue(), 100.0) << "limited to the range";
  e.plug.SetParameterFromGUI(T::kTime, std::numeric_limits<double>::quiet_NaN());
  e.plug.SetParameterFromGUI(-1, 0.5);
  e.plug.SetParameterFromGUI(T::kNParams, 0.5);
  EXPECT_EQ(e.plug.calls.size(), 2u) << "NaN and unknown indices change nothing";
  EXPECT_EQ(e.plug.ParamAt(T::kTime)->PlainValue(), 100.0);
}

TEST(EditorDelegate, ValuesFromThePlugInReachEveryControlOfTheParameterAtTheNextRefresh) {
  EditedPlug e;
  std::thread audio([&] { e.plug.SetControlFromPlug(T::kLevel, 0.75); });
  audio.join();
  EXPECT_EQ(e.knobs[2]->GetValue(), 1.0) << "recorded only: still the default, 0 dB";
  EXPECT_FALSE(e.plug.GetGUI()->Refresh().Empty());
  EXPECT_EQ(e.knobs[2]->GetValue(), 0.75);
  EXPECT_EQ(e.knobs[3]->GetValue(), 0.75);
  EXPECT_DOUBLE_EQ(e.knobs[0]->GetValue(), 0.5);
}

TEST(EditorDelegate, TextsAndPlainValuesForThePrompt) {
  EditedPlug e;
  EXPECT_EQ(e.plug.GetParamDisplayText(T::kTime), "25.8");
  EXPECT_EQ(e.plug.GetParamDisplayText(T::kSwitchOn), "on");
  EXPECT_EQ(e.plug.GetParamDisplayText(99), "");
  EXPECT_DOUBLE_EQ(e.plug.ParamPlainToNormalized(T::kTime, 25.75), 0.5);
  EXPECT_EQ(e.plug.ParamPlainToNormalized(T::kTime, 500.0), 1.0);
  EXPECT_EQ(e.plug.ParamPlainToNormalized(T::kTime, -5.0), 0.0);
  EXPECT_DOUBLE_EQ(e.plug.GetParamNormalized(T::kTime), 0.5);
  EXPECT_EQ(e.plug.GetParamNormalized(-3), 0.0);
}
