/*
 * Checks the traffic between a plug-in and its editor with an editor that draws nothing. Attaching
 * hands the editor over to the plug-in and sends it the parameter values, normalised to 0..1.
 * Edits then travel from the editor to the parameter and its handler, while values set by the
 * plug-in or by a restored preset travel to the editor. The last test covers the conversion
 * between values and the texts a user reads or types.
 */
#include "framework/IEditor.h"
#include "tests/framework/TestPlug.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <thread>
#include <vector>

namespace {

using T = TestPlug;

// The framework's view of an editor, whatever draws it: this one records the
// values it is given, per parameter, and says when it goes.
class RecordingEditor final : public IEditor {
public:
  // The flag is optional; when given, it must outlive the editor, whose destructor writes to it.
  explicit RecordingEditor(bool* destroyed = nullptr) : mDestroyed(destroyed) {}
  ~RecordingEditor() override {
    if (mDestroyed) {
      *mDestroyed = true;
    }
  }

  int Width() const override { return 100; }
  int Height() const override { return 60; }
  // Appends instead of overwriting, so that a value delivered twice shows up as two entries.
  void SetParamFromPlug(int paramIdx, double normalized) override { values[paramIdx].push_back(normalized); }
  bool OpenWindow(void*, IEventLoop*) override { return false; }
  void CloseWindow() override {}
  bool OnHostKey(int) override { return false; }
  void OnFocusLost() override {}
  bool OnHostWheel(double) override { return false; }

  std::map<int, std::vector<double>> values;

private:
  bool* mDestroyed;
};

// A plug-in with its editor attached and the time at 25.75, which is 0.5 normalised: 1 + 99 *
// 0.5^2. The plug-in owns the editor, so the raw pointer is for looking at it and must not be
// deleted here.
struct EditedPlug {
  EditedPlug() {
    plug.ParamAt(T::kTime)->SetPlain(25.75);
    plug.AttachEditor(editor);
  }
  TestPlug plug;
  RecordingEditor* editor = new RecordingEditor;
};

}  // namespace

TEST(EditorDelegate, AttachedEditorIsOwnedAndGetsEveryParameterValue) {
  TestPlug bare;
  EXPECT_FALSE(bare.HasEditor());
  EXPECT_EQ(bare.GetEditor(), nullptr);
  bare.SetControlFromPlug(T::kTime, 0.5);  // no editor: nothing to do

  // Declared outside the block because the editor sets it while the plug-in is being destroyed.
  bool destroyed = false;
  {
    TestPlug plug;
    plug.ParamAt(T::kTime)->SetPlain(25.75);
    auto* editor = new RecordingEditor(&destroyed);
    plug.AttachEditor(editor);
    EXPECT_TRUE(plug.HasEditor());
    EXPECT_EQ(plug.GetEditor(), editor);
    ASSERT_EQ(editor->values.size(), static_cast<std::size_t>(T::kNParams));
    // Comparing the whole vector also shows that the value arrived exactly once.
    EXPECT_EQ(editor->values[T::kTime], std::vector<double>{0.5});
    EXPECT_EQ(editor->values[T::kMix], std::vector<double>{plug.ParamAt(T::kMix)->NormalizedValue()});
    EXPECT_EQ(editor->values[T::kSwitchOn], std::vector<double>{1.0});
    EXPECT_EQ(editor->values[T::kSwitchOff], std::vector<double>{0.0});
  }
  EXPECT_TRUE(destroyed) << "the plug-in destroys the editor it owns";
}

TEST(EditorDelegate, EditorEditSetsTheValueAndRunsTheHandlerOnce) {
  EditedPlug e;
  e.plug.calls.clear();
  e.plug.SetParameterFromGUI(T::kTime, 1.0);
  EXPECT_EQ(e.plug.ParamAt(T::kTime)->PlainValue(), 100.0);
  EXPECT_EQ(e.plug.calls, std::vector<int>{T::kTime});

  // Limited to 1.0, which the parameter already has; the handler runs all the same and makes the
  // second call counted below.
  e.plug.SetParameterFromGUI(T::kTime, 1.5);
  EXPECT_EQ(e.plug.ParamAt(T::kTime)->PlainValue(), 100.0) << "limited to the range";
  e.plug.SetParameterFromGUI(T::kTime, std::numeric_limits<double>::quiet_NaN());
  e.plug.SetParameterFromGUI(-1, 0.5);
  e.plug.SetParameterFromGUI(T::kNParams, 0.5);
  EXPECT_EQ(e.plug.calls.size(), 2u) << "NaN and unknown indices change nothing";
  EXPECT_EQ(e.plug.ParamAt(T::kTime)->PlainValue(), 100.0);
}

TEST(EditorDelegate, ValuesFromAnyThreadAndRestoredPresetsReachTheEditor) {
  EditedPlug e;
  // Drops what attaching sent, so that anything recorded from here on is new.
  e.editor->values.clear();
  std::thread audio([&] { e.plug.SetControlFromPlug(T::kLevel, 0.75); });
  audio.join();
  // The map has no lock and is read after the join; comparing all of it shows that no other
  // parameter was sent.
  EXPECT_EQ(e.editor->values, (std::map<int, std::vector<double>>{{T::kLevel, {0.75}}}));

  ASSERT_TRUE(e.plug.StoreDefaultPreset("stored"));
  // Moves the mix away from its stored 0.5, so that the restore has something to bring back.
  e.plug.ParamAt(T::kMix)->SetPlain(0.0);
  e.editor->values.clear();
  ASSERT_TRUE(e.plug.RestorePreset(0));
  EXPECT_EQ(e.plug.redraws, 1);
  EXPECT_EQ(e.editor->values.size(), static_cast<std::size_t>(T::kNParams)) << "every parameter, once";
  EXPECT_EQ(e.editor->values[T::kMix], std::vector<double>{0.5});
}

TEST(EditorDelegate, TextsAndTypedValuesForThePrompt) {
  EditedPlug e;
  EXPECT_EQ(e.plug.GetParamDisplayText(T::kTime), "25.8");
  EXPECT_EQ(e.plug.GetParamDisplayText(T::kSwitchOn), "on");
  EXPECT_EQ(e.plug.GetParamDisplayText(99), "");
  // The fallback of -1.0 lies outside 0..1, so a refused text cannot pass for a result.
  EXPECT_DOUBLE_EQ(e.plug.ParamTextToNormalized(T::kTime, "25.75").value_or(-1.0), 0.5);
  // A decimal comma and a unit behind the number are accepted.
  EXPECT_DOUBLE_EQ(e.plug.ParamTextToNormalized(T::kTime, "25,75 ms").value_or(-1.0), 0.5);
  EXPECT_EQ(e.plug.ParamTextToNormalized(T::kTime, "500").value_or(-1.0), 1.0);
  EXPECT_EQ(e.plug.ParamTextToNormalized(T::kTime, "-5").value_or(-1.0), 0.0);
  for (const char* noNumber : {"", "x", "-", "\xE2\x88\x92", "nan", "inf"}) {
    EXPECT_FALSE(e.plug.ParamTextToNormalized(T::kTime, noNumber).has_value()) << noNumber;
  }
  EXPECT_FALSE(e.plug.ParamTextToNormalized(99, "5").has_value());
  // Converting typed texts has not set the parameter: it still stands at 25.75.
  EXPECT_DOUBLE_EQ(e.plug.GetParamNormalized(T::kTime), 0.5);
  EXPECT_EQ(e.plug.GetParamNormalized(-3), 0.0);
}
