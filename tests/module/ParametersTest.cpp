/*
 * Pins the controller's view of the parameters: the list a host shows, the texts in both
 * directions, the conversions between normalised and plain values, and what setParamNormalized
 * accepts. IDs 0 to 16 are the plug-in's own parameters, described by the golden table, while
 * preset and bypass have special IDs and often follow other rules. Out-of-range numbers are mostly
 * limited to the valid range, whereas NaN must never be stored or returned.
 */
#include "tests/module/PluginHost.h"

#include "tests/common/GoldenParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace moduletest;
using namespace vst3;

namespace {

constexpr int32 kAutomate = ParameterInfo::kCanAutomate;
constexpr int32 kList = ParameterInfo::kIsList;

// The test framework builds a new fixture, and with it a new host, for each test, so values set in
// one test cannot reach another.
class Parameters : public ::testing::Test {
protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests can use the host's
  // interfaces without checking them again.
  void SetUp() override { ASSERT_TRUE(host.Ready()); }

  // Returns the display text, or a marker that equals no expected text when the controller
  // refuses. The buffer is filled with '#' first, so a missing terminator shows in the result.
  // Callers who need the exact code pass result.
  std::string Text(ParamID id, double n, tresult* result = nullptr) {
    String128 text;
    std::fill(std::begin(text), std::end(text), u'#');
    const tresult r = host.controller->getParamStringByValue(id, n, text);
    if (result) *result = r;
    return r == kResultOk ? Ascii(text) : std::string("<refused>");
  }

  // Works on a writable copy, because the interface takes the text through a non-const pointer.
  tresult ValueOf(ParamID id, const char* text, double& value) {
    std::u16string wide = U16(text);
    return host.controller->getParamValueByString(id, wide.data(), &value);
  }

  PluginHost host;
};

}  // namespace

TEST_F(Parameters, ListShowsPresetBypassAndTheSeventeenParameters) {
  struct Row {
    ParamID id;
    std::string title;
    std::string units;
    int32 stepCount;
    double defaultValue;
    int32 flags;
  };
  std::vector<Row> rows = {
      {kPresetId, "Preset", "", 1, 0.0, ParameterInfo::kIsProgramChange},
      {kBypassId, "Bypass", "", 1, 0.0, 0x10009},
  };
  // Preset and bypass take positions 0 and 1, so parameter i stands at position i + 2: ID 4 is
  // found at position 6. Position and ID must not be mixed up.
  for (int i = 0; i < 17; ++i) {
    const GoldenParameter& p = kGoldenParameters[i];
    // A switch has one step and is also flagged as a list. The others have step count 0, which in
    // VST3 means continuous.
    rows.push_back({static_cast<ParamID>(i), p.name, p.unit, p.isSwitch ? 1 : 0, p.defaultNormalized,
                    p.isSwitch ? kAutomate | kList : kAutomate});
  }
  ASSERT_EQ(host.controller->getParameterCount(), 19);
  for (int32 position = 0; position < 19; ++position) {
    const Row& row = rows[position];
    ParameterInfo info;
    std::memset(&info, 0x55, sizeof info);
    ASSERT_EQ(host.controller->getParameterInfo(position, &info), kResultOk);
    EXPECT_EQ(info.id, row.id) << position;
    EXPECT_EQ(Ascii(info.title), row.title) << position;
    EXPECT_EQ(info.shortTitle[0], 0) << position;
    EXPECT_EQ(Ascii(info.units), row.units) << position;
    EXPECT_EQ(info.stepCount, row.stepCount) << position;
    EXPECT_NEAR(info.defaultNormalizedValue, row.defaultValue, 1e-15) << position;
    EXPECT_EQ(info.unitId, 0) << position;
    EXPECT_EQ(info.flags, row.flags) << position;
    EXPECT_EQ(info.title[127], 0) << position;
  }
  ParameterInfo info{};
  EXPECT_EQ(host.controller->getParameterInfo(19, &info), kResultFalse);
  EXPECT_EQ(host.controller->getParameterInfo(-1, &info), kResultFalse);
}

TEST_F(Parameters, DisplayTextsOfNormalisedValues) {
  // Parameter 4 follows 1 + 99 * n * n, so 0.5 gives 25.75, shown as 25.8. Parameter 2 is a switch
  // whose text is still "off" at 0.7, although normalizedParamToPlain gives 1 from 0.5 on, so the
  // two do not share a threshold.
  struct Case {
    ParamID id;
    double n;
    const char* text;
  } cases[] = {
      {4, 0.5, "25.8"},
      {7, 0.5, "25"},
      {6, 0.5, "-30.0"},
      {16, 0.25, "0.25"},
      {2, 0.7, "off"},
      {2, 1.0, "on"},
      {2, 0.0, "off"},
      {6, 1.0, "0.0"},
      // Values a host should not send are limited to [0, 1].
      {4, 1.5, "100.0"},
      {4, -3.0, "1.0"},
      {2, 7.0, "on"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.id, c.n), c.text) << c.id << " at " << c.n;

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Preset and bypass have no display text, and 17 is the first ID after the plug-in's own.
  for (ParamID id : {kBypassId, kPresetId, ParamID{17}, ParamID{0x7FFFFFFF}}) {
    tresult result = kResultOk;
    Text(id, 0.5, &result);
    EXPECT_EQ(result, kResultFalse) << id;
  }
  tresult result = kResultOk;
  // NaN cannot be limited to a range, so it is refused, unlike the out-of-range values above.
  Text(4, nan, &result);
  EXPECT_EQ(result, kResultFalse);
  EXPECT_EQ(host.controller->getParamStringByValue(4, 0.5, nullptr), kInvalidArgument);
}

TEST_F(Parameters, TypedTextsBecomeNormalisedValues) {
  // The first number in the text counts, with a comma or a point as decimal sign, and is limited
  // before it is converted. "12,5 ms" gives sqrt(11.5 / 99) = 0.3408. "0x40" stops after the 0,
  // which is raised to the minimum of 1 and becomes 0.0. Switch words must match exactly,
  // including their case.
  struct Case {
    ParamID id;
    const char* text;
    tresult result;
    double value;
  } cases[] = {
      {4, "25.75", kResultOk, 0.5},
      {4, "12,5 ms", kResultOk, 0.3408249054303634},
      {4, "500", kResultOk, 1.0},
      {4, "-7", kResultOk, 0.0},
      {4, "attack: 25.75ms", kResultOk, 0.5},
      {4, "no digits", kResultFalse, 0.0},
      {4, "", kResultFalse, 0.0},
      // Only decimal numbers: these words and forms are no way to a NaN,
      // an infinity or a hexadecimal value.
      {4, "nan", kResultFalse, 0.0},
      {4, "inf", kResultFalse, 0.0},
      {4, "-infinity", kResultFalse, 0.0},
      {4, "0x40", kResultOk, 0.0},
      {4, "1e999", kResultOk, 1.0},
      {6, "-30", kResultOk, 0.5},
      {2, "on", kResultOk, 1.0},
      {2, "off", kResultOk, 0.0},
      {2, "On", kResultFalse, 0.0},
      {2, "1", kResultFalse, 0.0},
      {kBypassId, "on", kResultOk, 1.0},
      {kBypassId, "off", kResultOk, 0.0},
      {kBypassId, "yes", kResultFalse, 0.0},
      {kPresetId, "preset 0.3", kResultOk, 0.3},
      {17, "5", kResultFalse, 0.0},
  };
  for (const Case& c : cases) {
    double value = -123.0;
    EXPECT_EQ(ValueOf(c.id, c.text, value), c.result) << c.id << " '" << c.text << "'";
    if (c.result == kResultOk) {
      EXPECT_NEAR(value, c.value, 1e-15) << c.id << " '" << c.text << "'";
    }
  }
}

TEST_F(Parameters, TypedTextIsReadNoFurtherThanAString128) {
  // 128 letters and no terminator within them: the digits after them are
  // never reached.
  std::u16string text(128, u'x');
  // These digits stand at index 128 and 129, just past the end of a String128. A reader that went
  // on would find 50 and succeed.
  text += u"50";
  double value = -1.0;
  EXPECT_EQ(host.controller->getParamValueByString(4, text.data(), &value), kResultFalse);
  // Index 126 still lies inside the limit, so the 9 is found. It ends at the letter after it and
  // gives sqrt((9 - 1) / 99).
  text[126] = u'9';
  EXPECT_EQ(host.controller->getParamValueByString(4, text.data(), &value), kResultOk);
  EXPECT_NEAR(value, std::sqrt(8.0 / 99.0), 1e-15);
}

TEST_F(Parameters, NullPointersAreInvalidArguments) {
  IEditController* c = host.controller.Get();
  double value = 0.0;
  EXPECT_EQ(c->getParamValueByString(4, nullptr, &value), kInvalidArgument);
  std::u16string text = u"10";
  // Out-parameters a faulty host leaves null.
  EXPECT_EQ(c->getParamValueByString(4, text.data(), nullptr), kInvalidArgument);
  // The other arguments from here on are valid, so the null pointer alone must cause the refusal.
  EXPECT_EQ(c->getParameterInfo(0, nullptr), kInvalidArgument);
  EXPECT_EQ(host.component->getBusInfo(kAudio, kInput, 0, nullptr), kInvalidArgument);
  EXPECT_EQ(host.processor->getBusArrangement(kInput, 0, nullptr), kInvalidArgument);
  EXPECT_EQ(host.processor->setupProcessing(nullptr), kInvalidArgument);
  EXPECT_EQ(host.processor->process(nullptr), kInvalidArgument);
  EXPECT_EQ(host.units->getUnitInfo(0, nullptr), kInvalidArgument);
  EXPECT_EQ(host.units->getProgramListInfo(0, nullptr), kInvalidArgument);
}

TEST_F(Parameters, ConversionsBetweenNormalisedAndPlain) {
  IEditController* c = host.controller.Get();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Bypass snaps to 0 or 1 at one half, while the preset and the unknown ID 99 pass through
  // unchanged. NaN for parameter 4 becomes its lower end, 1.0.
  struct ToPlain {
    ParamID id;
    double n;
    double plain;
  } toPlain[] = {
      {4, 0.5, 25.75}, {4, 1.0, 100.0},        {6, 0.0, -40.0},       {2, 0.49, 0.0},
      {2, 0.5, 1.0},   {kBypassId, 0.49, 0.0}, {kBypassId, 0.5, 1.0}, {kPresetId, 0.3, 0.3},
      {99, 0.7, 0.7},  {4, 2.0, 100.0},        {4, nan, 1.0},
  };
  for (const ToPlain& t : toPlain)
    EXPECT_DOUBLE_EQ(c->normalizedParamToPlain(t.id, t.n), t.plain) << t.id << " " << t.n;

  // This direction limits only the plug-in's own parameters: 1000 becomes 1.0 for ID 4, but 42
  // stays 42 for the unknown ID 99, and bypass keeps 0.7 without snapping.
  struct ToNormalized {
    ParamID id;
    double plain;
    double n;
  } toNormalized[] = {
      {4, 25.75, 0.5},       {4, 1000.0, 1.0},      {4, -5.0, 0.0},   {6, -30.0, 0.5},
      {kBypassId, 0.7, 0.7}, {kPresetId, 0.3, 0.3}, {99, 42.0, 42.0},
  };
  for (const ToNormalized& t : toNormalized)
    EXPECT_DOUBLE_EQ(c->plainParamToNormalized(t.id, t.plain), t.n) << t.id << " " << t.plain;
  for (ParamID id : {ParamID{4}, kBypassId, ParamID{99}}) EXPECT_FALSE(std::isnan(c->plainParamToNormalized(id, nan)));
}

TEST_F(Parameters, SetParamNormalizedStoresOnlyPluginParameters) {
  IEditController* c = host.controller.Get();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(c->setParamNormalized(4, 0.5), kResultOk);
  EXPECT_DOUBLE_EQ(c->getParamNormalized(4), 0.5);
  EXPECT_DOUBLE_EQ(host.Plain(4), 25.75);

  EXPECT_EQ(c->setParamNormalized(4, nan), kResultFalse);
  // The refused NaN must leave the value stored before it.
  EXPECT_DOUBLE_EQ(c->getParamNormalized(4), 0.5);
  EXPECT_EQ(c->setParamNormalized(4, 1.5), kResultOk);
  EXPECT_DOUBLE_EQ(host.Plain(4), 100.0);
  EXPECT_EQ(c->setParamNormalized(4, -0.5), kResultOk);
  EXPECT_DOUBLE_EQ(host.Plain(4), 1.0);
  // A switch stores only its end positions, so 0.3 is accepted but reads back as 0.
  EXPECT_EQ(c->setParamNormalized(2, 0.3), kResultOk);
  EXPECT_DOUBLE_EQ(c->getParamNormalized(2), 0.0);

  // Bypass and preset cannot be set this way. The preset call is refused even though 0.0 is what
  // it already reads, so the refusal depends on the ID and not on a change of value.
  EXPECT_EQ(c->setParamNormalized(kBypassId, 1.0), kResultFalse);
  EXPECT_DOUBLE_EQ(c->getParamNormalized(kBypassId), 0.0);
  EXPECT_EQ(c->setParamNormalized(kPresetId, 0.0), kResultFalse);
  EXPECT_EQ(c->setParamNormalized(17, 0.5), kResultFalse);
  EXPECT_DOUBLE_EQ(c->getParamNormalized(kPresetId), 0.0);
  EXPECT_DOUBLE_EQ(c->getParamNormalized(17), 0.0);
}
