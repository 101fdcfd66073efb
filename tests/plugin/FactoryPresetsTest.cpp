#include "plugin/FactoryPresets.h"
#include "tests/common/GoldenParameter.h"
#include "tests/plugin/CompressorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <set>
#include <string>

namespace {

using P = FendleStereoCompressor;

static_assert(FactoryPreset::kNumValues == P::kNumParams);
static_assert(std::size(kGoldenParameters) == FactoryPreset::kNumValues);

double Rms(const std::vector<double>& x, std::size_t from) {
  double sum = 0.0;
  for (std::size_t n = from; n < x.size(); ++n) sum += x[n] * x[n];
  return std::sqrt(sum / static_cast<double>(x.size() - from));
}

TEST(FactoryPresets, AreBetweenSixAndTenWithDistinctNamesAndAllTheirWords) {
  const auto count = std::size(kFactoryPresets);
  EXPECT_GE(count, 6u);
  EXPECT_LE(count, 10u);
  std::set<std::string> names;
  for (const FactoryPreset& preset : kFactoryPresets) {
    EXPECT_TRUE(names.insert(preset.name).second) << preset.name;
    for (const char* text : {preset.name, preset.category, preset.character, preset.purpose}) {
      const std::string word(text);
      EXPECT_FALSE(word.empty()) << preset.name;
      // The words go into XML attributes and Turtle strings as they are.
      EXPECT_EQ(word.find_first_of("\"<>&\\\n"), std::string::npos) << preset.name;
    }
    // Hosts list preset files by their names, which are the presets' names:
    // nothing a file system on Windows, macOS or Linux refuses.
    EXPECT_EQ(std::string(preset.name).find_first_of(":/\\|?*"), std::string::npos) << preset.name;
  }
}

// A value outside its range would be clamped by a host's restore and the
// preset would not sound as it was tuned; a switch between 0 and 1 would
// show a position it does not have.
TEST(FactoryPresets, HoldOnlyValuesTheParametersCanTake) {
  for (const FactoryPreset& preset : kFactoryPresets) {
    for (int i = 0; i < FactoryPreset::kNumValues; ++i) {
      const GoldenParameter& p = kGoldenParameters[i];
      const double v = preset.values[static_cast<std::size_t>(i)];
      EXPECT_GE(v, p.min) << preset.name << ": " << p.name;
      EXPECT_LE(v, p.max) << preset.name << ": " << p.name;
      if (p.isSwitch) {
        EXPECT_TRUE(v == 0.0 || v == 1.0) << preset.name << ": " << p.name;
      }
    }
  }
}

// Every preset is heard: on a loud signal its output differs from the
// defaults' (which leave it untouched at a 0 dB threshold), and the
// parameters read back exactly as the table gives them.
TEST(FactoryPresets, EachChangesTheSoundOfALoudSignalFromTheDefaults) {
  const Stereo in = TestSignal(44100);
  P reference(IPlugInstanceInfo{});
  Initialise(reference);
  const Stereo untouched = Process(reference, in);
  for (const FactoryPreset& preset : kFactoryPresets) {
    P plug(IPlugInstanceInfo{});
    Initialise(plug);
    for (int i = 0; i < FactoryPreset::kNumValues; ++i) Set(plug, i, preset.values[static_cast<std::size_t>(i)]);
    for (int i = 0; i < FactoryPreset::kNumValues; ++i) {
      EXPECT_EQ(plug.ParamAt(i)->PlainValue(), preset.values[static_cast<std::size_t>(i)]) << preset.name;
    }
    const Stereo out = Process(plug, in);
    const double change = std::abs(20.0 * std::log10(Rms(out.left, 4410) / Rms(untouched.left, 4410))) +
                          std::abs(20.0 * std::log10(Rms(out.right, 4410) / Rms(untouched.right, 4410)));
    EXPECT_GT(change, 0.5) << preset.name;
  }
}

}  // namespace
