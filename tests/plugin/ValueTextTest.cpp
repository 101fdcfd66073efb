// The texts of parameter values, through the host's text call and in the
// editor: whatever way a host keeps the normalised value.
#include "tests/plugin/CompressorHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using P = FendleStereoCompressor;

struct Text {
  int id;
  double plain;
  const char* text;
};

// Every default, then values people set, some right on a rounding edge of
// the text (25.75 at one decimal, a ratio of exactly 2).
const std::vector<Text>& Table() {
  static const std::vector<Text> table = {
      {0, 0.0, "off"},    {1, 0.0, "off"},     {2, 1.0, "on"},      {3, 1.0, "on"},    {4, 10.0, "10.0"},
      {5, 10.0, "10.0"},  {6, 0.0, "0.0"},     {7, 2.0, "2"},       {8, -2.0, "-2.0"}, {9, 0.0, "0.0"},
      {10, 10.0, "10.0"}, {11, 10.0, "10.0"},  {12, 0.0, "0.0"},    {13, 2.0, "2"},    {14, -2.0, "-2.0"},
      {15, 0.0, "0.0"},   {16, 1.0, "1.00"},   {4, 25.75, "25.8"},  {4, 1.0, "1.0"},   {4, 100.0, "100.0"},
      {5, 12.5, "12.5"},  {6, -30.0, "-30.0"}, {6, -40.0, "-40.0"}, {6, -0.1, "-0.1"}, {7, 25.75, "25"},
      {7, 3.0, "3"},      {13, 100.0, "100"},  {8, -4.0, "-4.0"},   {8, -0.3, "-0.3"}, {9, 10.0, "10.0"},
      {15, 40.0, "40.0"}, {16, 0.25, "0.25"},  {16, 0.5, "0.50"},   {16, 0.0, "0.00"}, {12, -24.5, "-24.5"},
  };
  return table;
}

class ValueTextTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(plug.initialize(nullptr), vst3::kResultOk); }

  std::string HostText(vst3::ParamID id, double normalized) {
    vst3::String128 text{};
    EXPECT_EQ(plug.getParamStringByValue(id, normalized, text), vst3::kResultOk);
    std::string out;
    for (int i = 0; text[i]; ++i) out.push_back(static_cast<char>(text[i]));
    return out;
  }
  // What the editor shows once the host has set the value.
  std::string EditorText(vst3::ParamID id, double normalized) {
    plug.setParamNormalized(id, normalized);
    return plug.GetParamDisplayText(static_cast<int>(id));
  }

  P plug{IPlugInstanceInfo{}};
};

TEST_F(ValueTextTest, TextIsTheSameFromADoubleAndFromItsFloat) {
  for (const Text& t : Table()) {
    const double n = plug.plainParamToNormalized(static_cast<vst3::ParamID>(t.id), t.plain);
    const double asFloat = static_cast<float>(n);
    for (const double value : {n, asFloat}) {
      EXPECT_EQ(HostText(static_cast<vst3::ParamID>(t.id), value), t.text) << t.id << " at " << value;
      EXPECT_EQ(EditorText(static_cast<vst3::ParamID>(t.id), value), t.text) << t.id << " at " << value;
    }
  }
  // As a host that keeps floats hands the default ratio back.
  EXPECT_EQ(HostText(P::kRatio1, 0.10050377994775772), "2");
  EXPECT_EQ(HostText(P::kRatio1, 0.5), "25") << "25.75 reads by its integer part";
  EXPECT_EQ(HostText(P::kAttack1, 0.5), "25.8");
  EXPECT_EQ(HostText(P::kThreshold1, 0.99999994), "0.0") << "no minus for a value rounded up to zero";
}

TEST_F(ValueTextTest, DefaultsOfTheHostsParameterListReadAsTheirValues) {
  for (int id = 0; id < P::kNumParams; ++id) {
    vst3::ParameterInfo info{};
    ASSERT_EQ(plug.getParameterInfo(id + 2, &info), vst3::kResultOk);
    const std::string text = HostText(info.id, static_cast<float>(info.defaultNormalizedValue));
    EXPECT_EQ(text, Table()[static_cast<std::size_t>(id)].text) << id;
  }
}

}  // namespace
