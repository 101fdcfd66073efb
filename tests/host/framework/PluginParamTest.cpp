/*
 * Tests a single PluginParam on its own, without a plug-in. A parameter is declared first as a
 * switch or as a continuous range, may then get a curve exponent, and holds one plain value that
 * can be set in plain or in normalized form. The tests follow that value through range limits,
 * curve, switch rounding and display text, mostly with tables of cases. Several tables run against
 * one shared Declared object, so the value left by one row is still there for the next.
 */
#include "host/framework/PluginParam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The value must be readable whole from a controller thread without a lock.
static_assert(std::atomic<double>::is_always_lock_free);

// One parameter for each kind of range used below: positive, negative, ending at zero and 0 to 1,
// plus a switch. The first five get a squared curve and dryWet a linear one. The exponent is set
// after the declaration because declaring leaves it at 1.
struct Declared {
  PluginParam attack, threshold, ratio, softness, makeup, dryWet, enable;
  Declared() {
    attack.DeclareContinuous("Attack ch1", 10, 1, 100, 0.1, "ms");
    threshold.DeclareContinuous("Threshold ch1", 0, -40, 0, 0.1, "dB");
    ratio.DeclareContinuous("Ratio ch1", 2, 1, 100, 1, "-");
    softness.DeclareContinuous("Softness ch1", -2, -4, 0, 0.1, "-");
    makeup.DeclareContinuous("Makeup Gain ch1", 0, 0, 40, 0.1, "-");
    dryWet.DeclareContinuous("Dry/Wet", 1, 0, 1, 0.01, "-");
    for (PluginParam* p : {&attack, &threshold, &ratio, &softness, &makeup}) {
      p->SetCurveExponent(2.0);
    }
    dryWet.SetCurveExponent(1.0);
    enable.DeclareSwitch("Enable Channel 1", true);
  }
};

// Only a name and a default are passed in; the range 0 to 1, the step and the two texts come with
// the declaration. Text indices outside 0 and 1 give null.
TEST(PluginParam, SwitchDeclarationFixesRangeStepTextsAndDefault) {
  PluginParam on, off;
  on.DeclareSwitch("Enable Channel 1", true);
  off.DeclareSwitch("Link channels", false);
  EXPECT_EQ(on.GetType(), PluginParam::Type::Switch);
  EXPECT_TRUE(on.IsSwitch());
  EXPECT_STREQ(on.Name(), "Enable Channel 1");
  EXPECT_STREQ(on.Unit(), "");
  EXPECT_EQ(on.Min(), 0.0);
  EXPECT_EQ(on.Max(), 1.0);
  EXPECT_EQ(on.Step(), 1.0);
  EXPECT_EQ(on.CurveExponent(), 1.0);
  EXPECT_EQ(on.DisplayDecimals(), 0);
  EXPECT_EQ(on.PlainValue(), 1.0);
  EXPECT_EQ(on.DefaultNormalized(), 1.0);
  EXPECT_EQ(off.PlainValue(), 0.0);
  EXPECT_EQ(off.DefaultNormalized(), 0.0);
  EXPECT_EQ(on.NRegisteredTexts(), 2);
  EXPECT_STREQ(on.RegisteredText(0), "off");
  EXPECT_STREQ(on.RegisteredText(1), "on");
  EXPECT_EQ(on.RegisteredText(2), nullptr);
  EXPECT_EQ(on.RegisteredText(-1), nullptr);
}

TEST(PluginParam, ContinuousDeclarationDerivesDecimalsFromTheStepAndRaisesATooSmallMaximum) {
  struct Case {
    double min, max, step;
    double expectedMax;
    int decimals;
  };
  // Decimals are those needed to write the step, 6 at most: 0.25 needs 2, and 1e-9 is cut to 6. A
  // maximum that is not above the minimum becomes minimum plus step, so min 1, max 0.5, step 1
  // gives 2.
  const Case cases[] = {
      {1, 100, 0.1, 100, 1}, {0, 1, 0.01, 1, 2},  {1, 100, 1, 100, 0}, {0, 10, 0.001, 10, 3},
      {0, 10, 0.25, 10, 2},  {0, 10, 0.5, 10, 1}, {0, 100, 5, 100, 0}, {0, 1, 1e-7, 1, 6},
      {0, 1, 1e-9, 1, 6},    {0, 0, 0.5, 0.5, 1}, {1, 0.5, 1, 2, 0},   {-4, -4, 0.1, -3.9, 1},
  };
  for (const Case& c : cases) {
    PluginParam p;
    p.DeclareContinuous("p", c.min, c.min, c.max, c.step, "u");
    SCOPED_TRACE(testing::Message() << "min " << c.min << " max " << c.max << " step " << c.step);
    EXPECT_EQ(p.GetType(), PluginParam::Type::Continuous);
    EXPECT_DOUBLE_EQ(p.Max(), c.expectedMax);
    EXPECT_EQ(p.DisplayDecimals(), c.decimals);
    EXPECT_EQ(p.CurveExponent(), 1.0);
    EXPECT_STREQ(p.Unit(), "u");
    EXPECT_EQ(p.NRegisteredTexts(), 0);
  }
}

// The curve is plain = min + (max - min) * n^exponent, and its inverse takes the root. Attack at
// 0.5 gives 1 + 99 * 0.25 = 25.75, threshold gives -40 + 40 * 0.25 = -30, and attack 12.5 maps
// back to sqrt(11.5 / 99), about 0.341.
TEST(PluginParam, CurveMappingMatchesTheWorkedValues) {
  Declared d;
  EXPECT_DOUBLE_EQ(d.attack.NormalizedToPlain(0.5), 25.75);
  EXPECT_DOUBLE_EQ(d.attack.PlainToNormalized(25.75), 0.5);
  EXPECT_DOUBLE_EQ(d.threshold.NormalizedToPlain(0.5), -30.0);
  EXPECT_DOUBLE_EQ(d.makeup.NormalizedToPlain(0.5), 10.0);
  EXPECT_DOUBLE_EQ(d.attack.PlainToNormalized(12.5), 0.3408249054303634);
  // Limited to the range before mapping.
  EXPECT_EQ(d.attack.PlainToNormalized(500.0), 1.0);
  EXPECT_EQ(d.attack.PlainToNormalized(-5.0), 0.0);
  EXPECT_EQ(d.attack.PlainToNormalized(kInf), 1.0);
  // NaN maps to the bottom of the range, so the result is still a usable position.
  EXPECT_EQ(d.attack.PlainToNormalized(kNaN), 0.0);
  // Normalised to plain is the bare curve: no limits.
  EXPECT_DOUBLE_EQ(d.attack.NormalizedToPlain(2.0), 1.0 + 99.0 * 4.0);

  // Defaults go through the same inverse: attack 10 is sqrt(9 / 99), ratio 2 is sqrt(1 / 99) and
  // softness -2 is sqrt(2 / 4).
  EXPECT_DOUBLE_EQ(d.attack.DefaultNormalized(), 0.30151134457776363);
  EXPECT_DOUBLE_EQ(d.threshold.DefaultNormalized(), 1.0);
  EXPECT_DOUBLE_EQ(d.ratio.DefaultNormalized(), 0.10050378152592121);
  EXPECT_DOUBLE_EQ(d.softness.DefaultNormalized(), 0.7071067811865476);
  EXPECT_EQ(d.makeup.DefaultNormalized(), 0.0);
  EXPECT_EQ(d.dryWet.DefaultNormalized(), 1.0);
  EXPECT_DOUBLE_EQ(d.attack.NormalizedValue(), d.attack.DefaultNormalized());
}

// The normalized value is limited to 0 to 1 before it is mapped, and a switch then snaps to the
// nearer end, with 0.5 counting as on. NaN is refused with false, and the stored value stays.
TEST(PluginParam, SetNormalizedLimitsRoundsSwitchesAndRefusesNaN) {
  Declared d;
  struct Case {
    PluginParam* p;
    double n;
    double plain;
  };
  const Case cases[] = {
      {&d.attack, 0.5, 25.75},  // no step rounding for continuous values
      {&d.attack, 2.0, 100.0},    {&d.attack, -1.0, 1.0},  {&d.attack, kInf, 100.0}, {&d.attack, -kInf, 1.0},
      {&d.threshold, 0.0, -40.0}, {&d.dryWet, 0.25, 0.25}, {&d.enable, 0.49, 0.0},   {&d.enable, 0.5, 1.0},
      {&d.enable, 0.7, 1.0},      {&d.enable, 1.5, 1.0},   {&d.enable, -0.3, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p->Name() << " n=" << c.n);
    EXPECT_TRUE(c.p->SetNormalized(c.n));
    EXPECT_DOUBLE_EQ(c.p->PlainValue(), c.plain);
  }
  // 42 differs from what the table left behind, so a refused NaN that still changed the value
  // would be noticed.
  d.attack.SetPlain(42.0);
  EXPECT_FALSE(d.attack.SetNormalized(kNaN));
  EXPECT_EQ(d.attack.PlainValue(), 42.0);
}

// Unlike SetNormalized, SetPlain does not round a switch: 0.7 is stored as it is, while 5 is still
// limited to 1.
TEST(PluginParam, SetPlainClampsInfinitiesAndOutOfRangeValuesAndRefusesNaN) {
  Declared d;
  struct Case {
    PluginParam* p;
    double v;
    double stored;
  };
  const Case cases[] = {
      {&d.attack, 150.0, 100.0},
      {&d.threshold, -50.0, -40.0},
      {&d.attack, kInf, 100.0},
      {&d.attack, -kInf, 1.0},
      {&d.ratio, 0.0, 1.0},
      {&d.attack, 33.3, 33.3},
      // Switches keep what they are given.
      {&d.enable, 0.7, 0.7},
      {&d.enable, 5.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p->Name() << " v=" << c.v);
    EXPECT_TRUE(c.p->SetPlain(c.v));
    EXPECT_EQ(c.p->PlainValue(), c.stored);
  }
  EXPECT_FALSE(d.attack.SetPlain(kNaN));
  // 33.3 was left by the last attack row of the table, so the order of the rows matters here.
  EXPECT_EQ(d.attack.PlainValue(), 33.3);
}

TEST(PluginParam, DisplayTextUsesRegisteredTextsThenDecimalsThenTruncatedIntegers) {
  Declared d;
  PluginParam signedWhole;
  signedWhole.DeclareContinuous("n", 0, -10, 10, 1, "");
  struct Case {
    const PluginParam* p;
    double plain;
    const char* text;
  };
  // With decimals the value is rounded, without them it is cut toward zero: 25.75 shows as 25.8
  // for attack but as 25 for ratio, whose step is 1. A switch looks up its text by the integer
  // part, so 0.999 is still off. DisplayText applies no range limit, which is why 2.0 on a switch
  // prints as a number.
  const Case cases[] = {
      {&d.attack, d.attack.NormalizedToPlain(0.5), "25.8"},
      {&d.ratio, d.ratio.NormalizedToPlain(0.5), "25"},
      {&d.threshold, d.threshold.NormalizedToPlain(0.5), "-30.0"},
      {&d.dryWet, 0.25, "0.25"},
      {&d.enable, 0.7, "off"},
      {&d.enable, 0.999, "off"},
      {&d.enable, 1.0, "on"},
      {&d.enable, -0.5, "off"},  // integer part 0, truncated toward zero
      {&d.enable, 2.0, "2"},     // no text registered for 2
      {&signedWhole, -2.7, "-2"},
      {&signedWhole, 2.7, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p->Name() << " " << c.plain);
    EXPECT_EQ(c.p->DisplayText(c.plain), c.text);
  }
  // Values no int can hold must not be converted to one: printed whole.
  char huge[400];
  // -1e300 takes a sign and 301 digits, which fits the 400 characters.
  std::snprintf(huge, sizeof huge, "%.0f", -1e300);
  EXPECT_EQ(d.ratio.DisplayText(-1e300), huge);
  EXPECT_NE(d.attack.DisplayText(kNaN).find("nan"), std::string::npos);
  EXPECT_FALSE(d.enable.DisplayText(kInf).empty());
}

}  // namespace
