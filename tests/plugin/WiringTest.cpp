/*
 * Checks which filter output feeds which filter input for every setting of the four switches.
 * SwitchedConnections and FixedConnections together describe the expected graph as a pure function
 * of the switch values, and GraphMismatch compares a live plug-in with that description, along
 * with channel 2's make-up volume. The tests apply it to a long walk through switch changes and to
 * values around the on/off threshold; the freshly constructed graph is checked against the two
 * lists directly.
 */
#include "tests/plugin/CompressorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace {

using P = FendleStereoCompressor;
using Source = std::pair<int, Fendle::BaseFilter*>;

struct Switches {
  bool middleSide, link, enable1, enable2;
};

// Bit 0 is middle/side, bit 1 the link, bits 2 and 3 the channel enables, so 4 | 8 means both
// channels enabled and nothing else on.
Switches SwitchesOf(int bits) { return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0}; }

// One expected edge: input number `input` of target must be fed by source, a pair of output number
// and filter. The name is what a failing test prints.
struct Connection {
  const char* name;
  Fendle::BaseFilter* target;
  int input;
  Source source;
};

// The ten switchable connections as a function of the four switches.
std::vector<Connection> SwitchedConnections(P& p, const Switches& s) {
  // A disabled channel is bypassed at a different place in each mode. In left/right mode the mix
  // takes the plain input instead of the make-up output; in middle/side mode the uncompressed
  // msScale signal enters lrMatrix, because it still has to be decoded.
  const Source ms0{0, &p.msScale}, ms1{1, &p.msScale};
  return {
      {"power1 in 0", &p.power1, 0, s.middleSide ? ms0 : Source{0, &p.input1}},
      {"power2 in 0", &p.power2, 0, s.middleSide ? ms1 : Source{0, &p.input2}},
      {"gainApply in 1", &p.gainApply, 1, s.middleSide ? ms0 : Source{0, &p.input1}},
      {"gainApply in 3", &p.gainApply, 3, s.middleSide ? ms1 : Source{0, &p.input2}},
      {"curve1 in 0", &p.curve1, 0, s.link ? Source{0, &p.linkedPower} : Source{0, &p.power1}},
      {"gainApply in 2", &p.gainApply, 2, s.link ? Source{0, &p.smoother1} : Source{0, &p.smoother2}},
      {"lrMatrix in 0", &p.lrMatrix, 0, s.enable1 ? Source{0, &p.makeup1} : ms0},
      {"lrMatrix in 1", &p.lrMatrix, 1, s.enable2 ? Source{0, &p.makeup2} : ms1},
      {"dryWet in 0", &p.dryWet, 0,
       s.middleSide ? Source{0, &p.lrScale}
       : s.enable1  ? Source{0, &p.makeup1}
                    : Source{0, &p.input1}},
      {"dryWet in 2", &p.dryWet, 2,
       s.middleSide ? Source{1, &p.lrScale}
       : s.enable2  ? Source{0, &p.makeup2}
                    : Source{0, &p.input2}},
  };
}

// The eighteen connections no switch touches.
std::vector<Connection> FixedConnections(P& p) {
  // Sources with output 1 are the second channel of a two-channel filter. Inputs 1 and 3 of dryWet
  // are the dry signals and stay on the plug-in's inputs whatever the mode.
  return {
      {"smoother1 in 0", &p.smoother1, 0, {0, &p.curve1}},     {"gainApply in 0", &p.gainApply, 0, {0, &p.smoother1}},
      {"makeup1 in 0", &p.makeup1, 0, {0, &p.gainApply}},      {"dryWet in 1", &p.dryWet, 1, {0, &p.input1}},
      {"output1 in 0", &p.output1, 0, {0, &p.dryWet}},         {"curve2 in 0", &p.curve2, 0, {0, &p.power2}},
      {"smoother2 in 0", &p.smoother2, 0, {0, &p.curve2}},     {"makeup2 in 0", &p.makeup2, 0, {1, &p.gainApply}},
      {"dryWet in 3", &p.dryWet, 3, {0, &p.input2}},           {"output2 in 0", &p.output2, 0, {1, &p.dryWet}},
      {"msMatrix in 0", &p.msMatrix, 0, {0, &p.input1}},       {"msMatrix in 1", &p.msMatrix, 1, {0, &p.input2}},
      {"msScale in 0", &p.msScale, 0, {0, &p.msMatrix}},       {"msScale in 1", &p.msScale, 1, {1, &p.msMatrix}},
      {"lrScale in 0", &p.lrScale, 0, {0, &p.lrMatrix}},       {"lrScale in 1", &p.lrScale, 1, {1, &p.lrMatrix}},
      {"linkedPower in 0", &p.linkedPower, 0, {0, &p.power1}}, {"linkedPower in 1", &p.linkedPower, 1, {0, &p.power2}},
  };
}

// The two make-ups must differ, or the volume check could not tell whose setting reached channel
// 2: 6 dB is a factor of about 1.995, 12 dB about 3.981.
constexpr double kMakeup1Db = 6.0;
constexpr double kMakeup2Db = 12.0;

// Checks the whole graph against the switches' current values; returns a
// description of the first difference, or an empty string.
std::string GraphMismatch(P& p) {
  // Read back from the parameters, so callers need not track what they set. The make-ups are not
  // read: callers must first set them to the two constants above.
  const Switches s{p.ParamAt(P::kMiddleSide)->PlainValue() >= 0.5, p.ParamAt(P::kLinkChannels)->PlainValue() >= 0.5,
                   p.ParamAt(P::kEnableChannel1)->PlainValue() >= 0.5,
                   p.ParamAt(P::kEnableChannel2)->PlainValue() >= 0.5};
  auto all = SwitchedConnections(p, s);
  for (const Connection& c : FixedConnections(p)) {
    all.push_back(c);
  }
  for (const Connection& c : all) {
    if (c.target->get_connection(c.input) != c.source) {
      return c.name;
    }
  }
  const double expected = std::pow(10.0, (s.link ? kMakeup1Db : kMakeup2Db) / 20.0);
  if (std::abs(p.makeup2.get_volume() - expected) > 1e-12) {
    return "makeup2 volume";
  }
  return {};
}

TEST(Wiring, TheConstructedGraphIsTheOneOfTheDefaultSwitches) {
  // Not initialised, so this sees the wiring the constructor alone made.
  P plug(IPlugInstanceInfo{});
  for (const Connection& c : SwitchedConnections(plug, SwitchesOf(4 | 8))) {
    EXPECT_EQ(c.target->get_connection(c.input), c.source) << c.name;
  }
  for (const Connection& c : FixedConnections(plug)) {
    EXPECT_EQ(c.target->get_connection(c.input), c.source) << c.name;
  }
  EXPECT_EQ(plug.sink.get_filters(), (std::vector<Fendle::BaseFilter*>{&plug.output1, &plug.output2}));
  EXPECT_EQ(plug.msScale.get_volume(), std::sqrt(0.5));
  EXPECT_EQ(plug.lrScale.get_volume(), std::sqrt(0.5));
}

// After every single switch change, from every start and in every order,
// the graph is the function of the four current switch values.
TEST(Wiring, EverySwitchCombinationReachedInAnyOrderGivesItsGraph) {
  // The same instance goes through the whole walk, so a connection left over from an earlier
  // combination would show up later.
  P plug(IPlugInstanceInfo{});
  Initialise(plug);
  Set(plug, P::kMakeup1, kMakeup1Db);
  Set(plug, P::kMakeup2, kMakeup2Db);
  std::array<int, 4> order = {0, 1, 2, 3};
  int checks = 0;
  for (int from = 0; from < 16; ++from) {
    for (int to = 0; to < 16; ++to) {
      // next_permutation visits all 24 orders only when it starts from the sorted one.
      std::sort(order.begin(), order.end());
      do {
        for (int i = 0; i < 4; ++i) {
          // Relies on parameters 0 to 3 being the four switches.
          Set(plug, i, (from >> i) & 1);
        }
        ASSERT_EQ(GraphMismatch(plug), "") << "start " << from;
        for (int i : order) {
          // Checked after each single change, not just at the end, so the intermediate graphs
          // count too. Switches whose value stays the same are set again as well.
          Set(plug, i, (to >> i) & 1);
          ASSERT_EQ(GraphMismatch(plug), "") << "from " << from << " to " << to << " after switch " << i;
          ++checks;
        }
      } while (std::next_permutation(order.begin(), order.end()));
    }
  }
  // 24576 checks; a loop that ended early would fail here instead of passing unnoticed.
  EXPECT_EQ(checks, 16 * 16 * 24 * 4);
}

TEST(Wiring, SwitchesCountAsOnFromOneHalf) {
  P plug(IPlugInstanceInfo{});
  Initialise(plug);
  Set(plug, P::kMakeup1, kMakeup1Db);
  Set(plug, P::kMakeup2, kMakeup2Db);
  for (double v : {0.5, 0.7, 0.4999, 0.0, 1.0, 0.5000001}) {
    for (int i = 0; i < 4; ++i) {
      Set(plug, i, v);
      // Midway through the inner loop some switches hold the new value and others the previous
      // one, so mixed states are covered.
      EXPECT_EQ(GraphMismatch(plug), "") << "switch " << i << " at " << v;
    }
    // Looks at one link-dependent connection directly, without going through GraphMismatch.
    EXPECT_EQ(plug.curve1.get_connection(0).second == &plug.linkedPower, v >= 0.5) << v;
  }
}

}  // namespace
