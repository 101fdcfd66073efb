/*
 * Checks how the compressor passes parameter values to its filters, and when. The first tests
 * compare the declared parameters and plug-in identity with fixed expectations. The handler tests
 * then set a parameter and read the result back from the filter it drives, or compare a snapshot
 * of settings and connections. The lifecycle tests follow one instance from construction through
 * initialisation to resets at old and new sample rates. Storing a value and handling it are
 * separate steps here, and several tests depend on the gap between them.
 */
#include "tests/plugin/CompressorHarness.h"

#include "tests/common/GoldenParameter.h"

#include "graphics/IControl.h"
#include "graphics/IGraphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using P = FendleStereoCompressor;

TEST(Parameters, TheTableAsDeclared) {
  P plug(IPlugInstanceInfo{});
  // Stops the test on a wrong count, because the loop below indexes both the plug-in and the
  // golden table up to 17.
  ASSERT_EQ(plug.NParams(), 17);
  for (int i = 0; i < 17; ++i) {
    const GoldenParameter& r = kGoldenParameters[i];
    const PluginParam* p = plug.ParamAt(i);
    SCOPED_TRACE(r.name);
    EXPECT_STREQ(p->Name(), r.name);
    EXPECT_EQ(p->IsSwitch(), r.isSwitch);
    EXPECT_EQ(p->PlainValue(), r.def);
    EXPECT_EQ(p->Default(), r.def);
    EXPECT_EQ(p->Min(), r.min);
    EXPECT_EQ(p->Max(), r.max);
    EXPECT_EQ(p->Step(), r.step);
    EXPECT_STREQ(p->Unit(), r.unit);
    EXPECT_EQ(p->CurveExponent(), r.curveExponent);
    EXPECT_EQ(p->DisplayDecimals(), r.displayDecimals);
    // The other numbers are compared exactly; this one gets a tolerance of 1e-15, which leaves
    // room for rounding in the last digits.
    EXPECT_NEAR(p->DefaultNormalized(), r.defaultNormalized, 1e-15);
  }
}

TEST(Identity, ConstructionValuesAndTheDefaultPreset) {
  P plug(IPlugInstanceInfo{});
  const IPlugConfig& c = plug.Config();
  EXPECT_EQ(c.nParams, 17);
  EXPECT_STREQ(c.channelIOStr, "2-2");
  EXPECT_EQ(c.nPresets, 1);
  EXPECT_STREQ(c.effectName, "FendleStereoCompressor");
  EXPECT_STREQ(c.productName, "");
  EXPECT_STREQ(c.mfrName, "Fendle Audio");
  EXPECT_EQ(c.vendorVersion, 0x00010000);
  EXPECT_EQ(c.uniqueID, 0x6B6F6F32);
  // Four characters packed into one integer, the first in the highest byte.
  EXPECT_EQ(c.mfrID, ('Q' << 24) | ('o' << 16) | ('r' << 8) | 'v');
  EXPECT_EQ(plug.Latency(), 0);
  EXPECT_FALSE(c.plugDoesMidi || c.plugHasSideChain || c.plugIsInstrument);
  EXPECT_TRUE(plug.LegalIO(2, 2));
  EXPECT_FALSE(plug.LegalIO(1, 1));
  EXPECT_STREQ(plug.PresetName(0), "-");
  // Fatal on failure, since the loop below dereferences the editor.
  ASSERT_TRUE(plug.HasEditor());
  // Ties three orders together: slot i of the array, editor control 7 + i and parameter kAttack2 +
  // i. Slot 0 is control 7 and drives kAttack2. Inserting a control earlier in the editor or
  // reordering the channel 2 parameters breaks this.
  for (int i = 0; i < P::kNumChannel2Controls; ++i) {
    EXPECT_EQ(plug.channel2Controls[i], plug.GetGUI()->GetControl(7 + i)) << "controls 7 to 12, in order";
    EXPECT_EQ(plug.channel2Controls[i]->ParamIdx(), P::kAttack2 + i);
  }
}

// Each row: a parameter set to a value, and the filter setting it must give.
TEST(Handler, ConvertsEachValueIntoItsFilterSetting) {
  // The setting is a function, so that each row can read whichever filter its parameter should
  // reach.
  struct Case {
    int index;
    double value;
    std::function<double(P&)> setting;
    double expected;
  };
  // The factor is exp(-1 / (seconds * rate)): 10 ms at 44100 Hz is 441 samples, and exp(-1/441)
  // gives this value. For 1 ms it is exp(-1/44.1), about 0.97758.
  const double f10 = 0.9977349953069204;  // 10 ms at 44100 Hz
  // Attack is read back through get_release and release through get_attack; the crossing is
  // intended. Thresholds convert as power, so -10 dB gives an inverse threshold of 10^(10/10) =
  // 10, while makeup converts as amplitude, so 40 dB gives 10^(40/20) = 100. Softness is a plain
  // exponent of ten: -2 gives 0.01.
  const std::vector<Case> cases = {
      {P::kAttack1, 1.0, [](P& p) { return p.smoother1.get_release(); }, 0.9775794252591526},
      {P::kAttack1, 10.0, [](P& p) { return p.smoother1.get_release(); }, f10},
      {P::kRelease1, 10.0, [](P& p) { return p.smoother1.get_attack(); }, f10},
      {P::kRelease1, 1.0, [](P& p) { return p.smoother1.get_attack(); }, 0.9775794252591526},
      {P::kThreshold1, -40.0, [](P& p) { return 1.0 / p.curve1.get_inverse_threshold(); }, 0.0001},
      {P::kThreshold1, 0.0, [](P& p) { return p.curve1.get_inverse_threshold(); }, 1.0},
      {P::kThreshold1, -10.0, [](P& p) { return p.curve1.get_inverse_threshold(); }, 10.0},
      {P::kRatio1, 4.0, [](P& p) { return p.curve1.get_ratio(); }, 4.0},
      {P::kSoftness1, 0.0, [](P& p) { return p.curve1.get_softness(); }, 1.0},
      {P::kSoftness1, -4.0, [](P& p) { return p.curve1.get_softness(); }, 0.0001},
      {P::kSoftness1, -2.0, [](P& p) { return p.curve1.get_softness(); }, 0.01},
      {P::kMakeup1, 40.0, [](P& p) { return p.makeup1.get_volume(); }, 100.0},
      {P::kMakeup1, 40.0, [](P& p) { return p.makeup2.get_volume(); }, 1.0},  // unlinked
      {P::kAttack2, 1.0, [](P& p) { return p.smoother2.get_release(); }, 0.9775794252591526},
      {P::kRelease2, 1.0, [](P& p) { return p.smoother2.get_attack(); }, 0.9775794252591526},
      {P::kThreshold2, -40.0, [](P& p) { return 1.0 / p.curve2.get_inverse_threshold(); }, 0.0001},
      {P::kRatio2, 100.0, [](P& p) { return p.curve2.get_ratio(); }, 100.0},
      {P::kSoftness2, 0.0, [](P& p) { return p.curve2.get_softness(); }, 1.0},
      {P::kMakeup2, 20.0, [](P& p) { return p.makeup2.get_volume(); }, 10.0},
      {P::kMakeup2, 20.0, [](P& p) { return p.makeup1.get_volume(); }, 1.0},
      {P::kDryWet, 0.25, [](P& p) { return p.dryWet.get_dry_wet(); }, 0.25},
  };
  for (const Case& c : cases) {
    // A fresh instance for each row, so the rows that expect the other channel's makeup to stay at
    // 1.0 cannot see a value left by an earlier row.
    P plug(IPlugInstanceInfo{});
    Initialise(plug);
    Set(plug, c.index, c.value);
    EXPECT_DOUBLE_EQ(c.setting(plug), c.expected) << plug.ParamAt(c.index)->Name() << " = " << c.value;
  }
}

TEST(Handler, TimeFactorsFollowTheUntruncatedRate) {
  P plug(IPlugInstanceInfo{});
  Initialise(plug);
  plug.SetSampleRate(48000.0);
  plug.ResetProcessing();
  Set(plug, P::kAttack2, 10.0);
  EXPECT_DOUBLE_EQ(plug.smoother2.get_release(), 0.9979188352992993);
  // No reset follows, so the handler itself must pick up the new rate. 10 ms is now 480.005
  // samples rather than 480; a rate cut to 48000 would give the previous factor again.
  plug.SetSampleRate(48000.5);
  Set(plug, P::kAttack2, 10.0);
  EXPECT_DOUBLE_EQ(plug.smoother2.get_release(), 0.9979188569552986);  // 10 ms at 48000.5 Hz
}

// A snapshot of every setting and connection the handler can change.
std::vector<double> Settings(P& p) {
  std::vector<double> v = {p.smoother1.get_attack(),
                           p.smoother1.get_release(),
                           p.smoother2.get_attack(),
                           p.smoother2.get_release(),
                           p.curve1.get_inverse_threshold(),
                           p.curve1.get_ratio(),
                           p.curve1.get_softness(),
                           p.curve2.get_inverse_threshold(),
                           p.curve2.get_ratio(),
                           p.curve2.get_softness(),
                           p.makeup1.get_volume(),
                           p.makeup2.get_volume(),
                           p.dryWet.get_dry_wet(),
                           p.power1.get_memory(),
                           p.power2.get_memory()};
  Fendle::BaseFilter* filters[] = {&p.power1, &p.power2, &p.curve1, &p.lrMatrix, &p.dryWet, &p.gainApply};
  for (Fendle::BaseFilter* f : filters) {
    for (int i = 0; i < f->get_input_port_count(); ++i) {
      // The port's connection goes in as two numbers, the second made from a pointer, so one
      // vector comparison covers wiring too. Pointers differ between instances: compare only
      // snapshots of the same one.
      const auto c = f->get_connection(i);
      v.push_back(c.first);
      v.push_back(static_cast<double>(reinterpret_cast<std::uintptr_t>(c.second)));
    }
  }
  return v;
}

TEST(Handler, IndicesOutsideTheTableDoNothing) {
  P plug(IPlugInstanceInfo{});
  Initialise(plug);
  // Moves the instance off its initial state first, so that a stray call restoring the defaults
  // would show as well.
  Set(plug, P::kMiddleSide, 1.0);
  const auto before = Settings(plug);
  // 17 is the first index past the table. The last value is the smallest int, written as a
  // subtraction because 2147483648 does not fit an int.
  for (int index : {17, -1, 1000, -2147483647 - 1}) {
    plug.ParamChanged(index);
    EXPECT_EQ(Settings(plug), before) << index;
  }
}

TEST(Handler, ReappliesTheCurrentValueOnEveryCall) {
  P plug(IPlugInstanceInfo{});
  Initialise(plug);
  Set(plug, P::kRatio1, 5.0);
  // Changes the stored value without running the handler; the call below must read 7.0 afresh
  // instead of keeping the 5.0 it applied before.
  plug.ParamAt(P::kRatio1)->SetPlain(7.0);
  plug.ParamChanged(P::kRatio1);
  EXPECT_EQ(plug.curve1.get_ratio(), 7.0);
}

TEST(Handler, LinkGreysChannelTwoControlsAndSkipsMissingOnes) {
  P plug(IPlugInstanceInfo{});
  Initialise(plug);
  // Copied before the last slot is cleared, so these five can still be checked after the handler
  // has met the null entry.
  IControl* const editorControls[] = {plug.channel2Controls[0], plug.channel2Controls[1], plug.channel2Controls[2],
                                      plug.channel2Controls[3], plug.channel2Controls[4]};
  plug.channel2Controls[5] = nullptr;
  Set(plug, P::kLinkChannels, 1.0);
  for (const IControl* c : editorControls) {
    EXPECT_TRUE(c->IsGrayed());
  }
  Set(plug, P::kLinkChannels, 0.0);
  for (const IControl* c : editorControls) {
    EXPECT_FALSE(c->IsGrayed());
  }
}

// Construction does not push parameter defaults into the filters: the ratio reads 1.0 and the
// softness 0.0001 until Initialise brings them to 2.0 and 0.01.
TEST(Lifecycle, AConstructedInstanceKeepsTheFiltersOwnSettingsUntilInitialised) {
  P plug(IPlugInstanceInfo{});
  EXPECT_EQ(plug.sink.get_input_rate(), 44100);
  EXPECT_DOUBLE_EQ(plug.smoother1.get_release(), 0.9977349953069204);
  EXPECT_DOUBLE_EQ(plug.smoother2.get_attack(), 0.9977349953069204);
  EXPECT_EQ(plug.power1.get_memory(), 0.0);
  EXPECT_EQ(plug.power2.get_memory(), 0.0);
  EXPECT_EQ(plug.curve1.get_inverse_threshold(), 1.0);
  EXPECT_EQ(plug.curve1.get_ratio(), 1.0);
  EXPECT_EQ(plug.curve1.get_softness(), 0.0001);
  EXPECT_EQ(plug.curve2.get_ratio(), 1.0);
  EXPECT_EQ(plug.makeup1.get_volume(), 1.0);
  EXPECT_EQ(plug.dryWet.get_dry_wet(), 1.0);

  Initialise(plug);
  EXPECT_EQ(plug.curve1.get_ratio(), 2.0);
  EXPECT_DOUBLE_EQ(plug.curve1.get_softness(), 0.01);
  EXPECT_EQ(plug.curve2.get_ratio(), 2.0);
  EXPECT_DOUBLE_EQ(plug.curve2.get_softness(), 0.01);
  EXPECT_EQ(plug.curve1.get_inverse_threshold(), 1.0);
  EXPECT_EQ(plug.makeup2.get_volume(), 1.0);
  EXPECT_EQ(plug.CurrentPresetIndex(), 0);
}

// The pointers refer to members of p and are valid only while it lives. A filter left out of this
// list escapes the rate checks below.
std::vector<Fendle::BaseFilter*> AllFilters(P& p) {
  return {&p.input1,    &p.input2,    &p.msMatrix, &p.msScale, &p.power1,    &p.power2,  &p.linkedPower,
          &p.smoother1, &p.smoother2, &p.curve1,   &p.curve2,  &p.gainApply, &p.makeup1, &p.makeup2,
          &p.lrMatrix,  &p.lrScale,   &p.dryWet,   &p.output1, &p.output2,   &p.sink};
}

TEST(Lifecycle, ResetReratesOnlyWhenTheWholeNumberRateChanges) {
  P plug(IPlugInstanceInfo{});
  Initialise(plug);
  for (Fendle::BaseFilter* f : AllFilters(plug)) {
    EXPECT_EQ(f->get_input_rate(), 44100);
    EXPECT_EQ(f->get_output_rate(), 44100);
  }
  // A stored value that the handler has not seen yet shows whether the
  // reset recomputed the factors.
  plug.ParamAt(P::kAttack1)->SetPlain(50.0);
  // Truncates to 44100, the rate already in use, so the reset must leave the 10 ms factor alone
  // although 50 ms is stored.
  plug.SetSampleRate(44100.9);
  plug.ResetProcessing();
  EXPECT_DOUBLE_EQ(plug.smoother1.get_release(), 0.9977349953069204);
  EXPECT_EQ(plug.sink.get_input_rate(), 44100);

  // The graph keeps its state too: a reset at the same rate between two
  // blocks sounds like no reset at all.
  const Stereo in = TestSignal(1024);
  // The twin holds the same unhandled 50 ms but is never reset, so its single 1024-frame block is
  // the reference for the two halves.
  P twin(IPlugInstanceInfo{});
  Initialise(twin);
  twin.ParamAt(P::kAttack1)->SetPlain(50.0);
  const Stereo whole = Process(twin, in, {1024});
  Stereo first{std::vector<double>(in.left.begin(), in.left.begin() + 512),
               std::vector<double>(in.right.begin(), in.right.begin() + 512)};
  Stereo second{std::vector<double>(in.left.begin() + 512, in.left.end()),
                std::vector<double>(in.right.begin() + 512, in.right.end())};
  const Stereo a = Process(plug, first, {512});
  plug.ResetProcessing();
  const Stereo b = Process(plug, second, {512});
  EXPECT_EQ(std::vector<double>(whole.left.begin() + 512, whole.left.end()), b.left);
  EXPECT_EQ(std::vector<double>(whole.left.begin(), whole.left.begin() + 512), a.left);

  // A new whole-number rate makes the reset recompute the factors, and the stored 50 ms finally
  // takes effect: 2400 samples, exp(-1/2400). The other three times remain 10 ms, or 480 samples.
  plug.SetSampleRate(48000.0);
  plug.ResetProcessing();
  for (Fendle::BaseFilter* f : AllFilters(plug)) {
    EXPECT_EQ(f->get_input_rate(), 48000);
    EXPECT_EQ(f->get_output_rate(), 48000);
  }
  EXPECT_DOUBLE_EQ(plug.smoother1.get_release(), 0.9995834201268338);  // 50 ms at 48000 Hz
  EXPECT_DOUBLE_EQ(plug.smoother1.get_attack(), 0.9979188352992993);
  EXPECT_DOUBLE_EQ(plug.smoother2.get_release(), 0.9979188352992993);
  EXPECT_DOUBLE_EQ(plug.smoother2.get_attack(), 0.9979188352992993);
  EXPECT_EQ(plug.power1.get_memory(), 0.0);
  EXPECT_EQ(plug.power2.get_memory(), 0.0);
}

}  // namespace
