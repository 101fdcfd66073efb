// Hosts adopt the user's locale, many with a decimal comma: value texts and
// typed values must read as they do in the C locale all the same. The test's
// set-up makes a German locale in the build tree (LOCPATH points there).
#include "graphics/IGraphics.h"
#include "plugin/FendleStereoCompressor.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

using P = FendleStereoCompressor;

class GermanNumbers : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the test's set-up makes this locale (LOCPATH)";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    ASSERT_STREQ(text, "2,5") << "the C library writes numbers the German way";
    ASSERT_EQ(plug.initialize(nullptr), vst3::kResultOk);
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }

  P plug{IPlugInstanceInfo{}};
};

TEST_F(GermanNumbers, HostTextsShowAndReadADecimalPoint) {
  vst3::String128 text{};
  ASSERT_EQ(plug.getParamStringByValue(P::kAttack1, 0.5, text), vst3::kResultOk);
  EXPECT_EQ(std::u16string(text), u"25.8");
  vst3::ParamValue n = 0.0;
  std::u16string typed = u"25.8";
  ASSERT_EQ(plug.getParamValueByString(P::kAttack1, typed.data(), &n), vst3::kResultOk);
  EXPECT_DOUBLE_EQ(plug.normalizedParamToPlain(P::kAttack1, n), 25.8);
  typed = u"25,8";
  ASSERT_EQ(plug.getParamValueByString(P::kAttack1, typed.data(), &n), vst3::kResultOk);
  EXPECT_DOUBLE_EQ(plug.normalizedParamToPlain(P::kAttack1, n), 25.8);
}

TEST_F(GermanNumbers, TheEditorShowsAndTakesADecimalPoint) {
  IGraphics* gui = plug.GetGUI();
  ASSERT_NE(gui, nullptr);
  gui->DrawAll();
  for (const char* typed : {"25.8", "30,5"}) {
    gui->OnMouseDown(185, 80, IMouseMod{true, false, false, false, false});  // Attack ch1's value
    gui->OnMouseUp(185, 80, IMouseMod{});
    ASSERT_TRUE(gui->IsPrompting());
    for (char c : std::string(typed)) gui->OnKeyDown(c, IMouseMod{});
    gui->OnKeyDown(IGraphics::kKeyEnter, IMouseMod{});
  }
  EXPECT_DOUBLE_EQ(plug.ParamAt(P::kAttack1)->PlainValue(), 30.5);
  EXPECT_EQ(plug.GetParamDisplayText(P::kAttack1), "30.5");
  gui->OnMouseDown(185, 80, IMouseMod{true, false, false, false, false});
  EXPECT_EQ(gui->GetPrompt().Text(), "30.5");
}

}  // namespace
