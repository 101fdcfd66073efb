/*
 * Checks a single parameter: its declaration, the mapping between plain values in their unit and
 * normalised ones in 0..1, the two setters and the display text. The mapping is min + (max - min)
 * * n^exponent, and its inverse limits the plain value to the range first. Both setters limit what
 * they are given and refuse NaN, but only SetNormalized() rounds a switch to off or on. The
 * display text comes from a registered text if there is one for the value's integer part, else
 * from the number.
 */
#include "framework/PluginParam.h"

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

// Squared curves over ranges of several signs, steps and defaults, a linear
// one and a switch: the shapes the mapping and the texts treat differently.
struct Declared {
  PluginParam time, level, whole, negative, gain, mix, switchOn;
  Declared() {
    time.DeclareContinuous("Time", 10, 1, 100, 0.1, "ms");
    level.DeclareContinuous("Level", 0, -40, 0, 0.1, "dB");
    whole.DeclareContinuous("Whole", 2, 1, 100, 1, "-");
    negative.DeclareContinuous("Negative", -2, -4, 0, 0.1, "-");
    gain.DeclareContinuous("Gain", 0, 0, 40, 0.1, "-");
    mix.DeclareContinuous("Mix", 1, 0, 1, 0.01, "-");
    for (PluginParam* p : {&time, &level, &whole, &negative, &gain}) {
      // A freshly declared parameter is linear, with exponent 1.0, so the curve is set after the
      // declaration.
      p->SetCurveExponent(2.0);
    }
    mix.SetCurveExponent(1.0);
    switchOn.DeclareSwitch("Switch On", true);
  }
};

TEST(PluginParam, SwitchDeclarationFixesRangeStepTextsAndDefault) {
  PluginParam on, off;
  on.DeclareSwitch("Switch On", true);
  off.DeclareSwitch("Switch Off", false);
  EXPECT_EQ(on.GetType(), PluginParam::Type::Switch);
  EXPECT_TRUE(on.IsSwitch());
  EXPECT_STREQ(on.Name(), "Switch On");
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
  // The texts are found by the value's integer part: 0 is "off" and 1 is "on"; other indices have
  // none.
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
  // The decimals are those needed to write the step, at most 6: 0.25 needs 2, 5 needs none, and
  // 1e-9 stops at 6. A maximum that is not above the minimum becomes min + step: 1 to 0.5 with
  // step 1 ends at 2, and -4 to -4 with step 0.1 ends at -3.9.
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
    // Compared with a tolerance because a raised maximum is a computed sum, such as -4 + 0.1.
    EXPECT_DOUBLE_EQ(p.Max(), c.expectedMax);
    EXPECT_EQ(p.DisplayDecimals(), c.decimals);
    EXPECT_EQ(p.CurveExponent(), 1.0);
    EXPECT_STREQ(p.Unit(), "u");
    EXPECT_EQ(p.NRegisteredTexts(), 0);
  }
}

TEST(PluginParam, CurveMappingMatchesTheWorkedValues) {
  Declared d;
  // With exponent 2, half way is a quarter of the range: 1 + 99 * 0.25 = 25.75 here, -40 + 40 *
  // 0.25 = -30 for the level and 40 * 0.25 = 10 for the gain.
  EXPECT_DOUBLE_EQ(d.time.NormalizedToPlain(0.5), 25.75);
  EXPECT_DOUBLE_EQ(d.time.PlainToNormalized(25.75), 0.5);
  EXPECT_DOUBLE_EQ(d.level.NormalizedToPlain(0.5), -30.0);
  EXPECT_DOUBLE_EQ(d.gain.NormalizedToPlain(0.5), 10.0);
  // The inverse takes the root: sqrt((12.5 - 1) / 99) is about 0.341.
  EXPECT_DOUBLE_EQ(d.time.PlainToNormalized(12.5), 0.3408249054303634);
  // Limited to the range before mapping.
  EXPECT_EQ(d.time.PlainToNormalized(500.0), 1.0);
  EXPECT_EQ(d.time.PlainToNormalized(-5.0), 0.0);
  EXPECT_EQ(d.time.PlainToNormalized(kInf), 1.0);
  // NaN maps to the low end, so the result is a number in 0..1 for this input too.
  EXPECT_EQ(d.time.PlainToNormalized(kNaN), 0.0);
  // Normalised to plain is the bare curve: no limits.
  EXPECT_DOUBLE_EQ(d.time.NormalizedToPlain(2.0), 1.0 + 99.0 * 4.0);

  // Follows from the declared default of 10: sqrt(9 / 99). The others work alike, such as sqrt(1 /
  // 99) for the whole number and sqrt(2 / 4) for the negative range; a default at an end of the
  // range gives 0 or 1.
  EXPECT_DOUBLE_EQ(d.time.DefaultNormalized(), 0.30151134457776363);
  EXPECT_DOUBLE_EQ(d.level.DefaultNormalized(), 1.0);
  EXPECT_DOUBLE_EQ(d.whole.DefaultNormalized(), 0.10050378152592121);
  EXPECT_DOUBLE_EQ(d.negative.DefaultNormalized(), 0.7071067811865476);
  EXPECT_EQ(d.gain.DefaultNormalized(), 0.0);
  EXPECT_EQ(d.mix.DefaultNormalized(), 1.0);
  EXPECT_DOUBLE_EQ(d.time.NormalizedValue(), d.time.DefaultNormalized());
}

TEST(PluginParam, SetNormalizedLimitsRoundsSwitchesAndRefusesNaN) {
  Declared d;
  struct Case {
    PluginParam* p;
    double n;
    double plain;
  };
  // Switches turn on from 0.5 upwards: 0.49 gives 0 and 0.5 gives 1. Infinities are limited like
  // other values out of range.
  const Case cases[] = {
      {&d.time, 0.5, 25.75},  // no step rounding for continuous values
      {&d.time, 2.0, 100.0},   {&d.time, -1.0, 1.0},    {&d.time, kInf, 100.0},   {&d.time, -kInf, 1.0},
      {&d.level, 0.0, -40.0},  {&d.mix, 0.25, 0.25},    {&d.switchOn, 0.49, 0.0}, {&d.switchOn, 0.5, 1.0},
      {&d.switchOn, 0.7, 1.0}, {&d.switchOn, 1.5, 1.0}, {&d.switchOn, -0.3, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p->Name() << " n=" << c.n);
    // A value that had to be limited still counts as accepted.
    EXPECT_TRUE(c.p->SetNormalized(c.n));
    EXPECT_DOUBLE_EQ(c.p->PlainValue(), c.plain);
  }
  // A known value inside the range, so that the refused NaN can be seen to change nothing.
  d.time.SetPlain(42.0);
  EXPECT_FALSE(d.time.SetNormalized(kNaN));
  EXPECT_EQ(d.time.PlainValue(), 42.0);
}

TEST(PluginParam, SetPlainClampsInfinitiesAndOutOfRangeValuesAndRefusesNaN) {
  Declared d;
  struct Case {
    PluginParam* p;
    double v;
    double stored;
  };
  // The order matters for the time: 33.3 must be its last entry, as the check after the loop
  // expects to find it unchanged.
  const Case cases[] = {
      {&d.time, 150.0, 100.0},
      {&d.level, -50.0, -40.0},
      {&d.time, kInf, 100.0},
      {&d.time, -kInf, 1.0},
      {&d.whole, 0.0, 1.0},
      {&d.time, 33.3, 33.3},
      // Switches keep what they are given.
      {&d.switchOn, 0.7, 0.7},
      {&d.switchOn, 5.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p->Name() << " v=" << c.v);
    EXPECT_TRUE(c.p->SetPlain(c.v));
    EXPECT_EQ(c.p->PlainValue(), c.stored);
  }
  EXPECT_FALSE(d.time.SetPlain(kNaN));
  EXPECT_EQ(d.time.PlainValue(), 33.3);
}

TEST(PluginParam, DisplayTextUsesRegisteredTextsThenDecimalsThenTruncatedIntegers) {
  Declared d;
  // Has no registered texts and a range on both sides of zero, to show that -2.7 is cut to -2 and
  // not rounded down to -3.
  PluginParam signedWhole;
  signedWhole.DeclareContinuous("n", 0, -10, 10, 1, "");
  struct Case {
    const PluginParam* p;
    double plain;
    const char* text;
  };
  // The same 25.75 appears as "25.8" with one decimal, which rounds, and as "25" with none, which
  // cuts off. Cutting also makes a switch at 0.999 read "off".
  const Case cases[] = {
      {&d.time, d.time.NormalizedToPlain(0.5), "25.8"},
      {&d.whole, d.whole.NormalizedToPlain(0.5), "25"},
      {&d.level, d.level.NormalizedToPlain(0.5), "-30.0"},
      {&d.mix, 0.25, "0.25"},
      {&d.switchOn, 0.7, "off"},
      {&d.switchOn, 0.999, "off"},
      {&d.switchOn, 1.0, "on"},
      {&d.switchOn, -0.5, "off"},  // integer part 0, truncated toward zero
      {&d.switchOn, 2.0, "2"},     // no text registered for 2
      {&signedWhole, -2.7, "-2"},
      {&signedWhole, 2.7, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p->Name() << " " << c.plain);
    EXPECT_EQ(c.p->DisplayText(c.plain), c.text);
  }
  // Values no int can hold must not be converted to one: printed whole.
  char huge[400];
  // The expected text is 302 characters long, a minus sign and 301 digits, and is printed here
  // because the double nearest to 1e300 does not end in plain zeros.
  std::snprintf(huge, sizeof huge, "%.0f", -1e300);
  EXPECT_EQ(d.whole.DisplayText(-1e300), huge);
  // Searches for "nan" instead of comparing, since C libraries may add a sign or more to it.
  EXPECT_NE(d.time.DisplayText(kNaN).find("nan"), std::string::npos);
  // An infinity has no integer part to look a text up with; some text must come back all the same.
  EXPECT_FALSE(d.switchOn.DisplayText(kInf).empty());
}

}  // namespace
