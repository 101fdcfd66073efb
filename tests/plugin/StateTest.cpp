/*
 * Puts the compressor's state through saving, patching and restoring as raw bytes, and checks the
 * outcome in the parameters, the filters and the audio. A chunk comes from SavedState or is filled
 * slot by slot, goes through a TestStream into PluginState::Restore, and lands in an instance that
 * Initialise has already set up. Chunk::ValueOffset maps a parameter's ID to its place in the
 * bytes, so parameter order and chunk layout must stay in step.
 */
#include "tests/plugin/CompressorHarness.h"

#include "adapters/vst3/PluginState.h"
#include "graphics/IControl.h"
#include "tests/adapters/vst3/SavedState.h"
#include "tests/adapters/vst3/TestStream.h"
#include "tests/common/GoldenStateChunk.h"
#include "tests/common/StateBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using P = FendleStereoCompressor;
using Bytes = StateBytes;
using Chunk = GoldenStateChunk;

// The bytes must be the same before and after Initialise, so setting up may not alter any stored
// value.
TEST(State, TheDefaultInstanceSavesTheseBytes) {
  P constructed(IPlugInstanceInfo{});
  EXPECT_EQ(SavedState(constructed), Chunk::Defaults());
  P initialised(IPlugInstanceInfo{});
  Initialise(initialised);
  EXPECT_EQ(SavedState(initialised), Chunk::Defaults());
}

TEST(State, ARestoredLinkAppliesChannelOneMakeupAndGreysChannelTwo) {
  P source(IPlugInstanceInfo{});
  Initialise(source);
  Set(source, P::kLinkChannels, 1.0);
  Set(source, P::kMakeup1, 20.0);
  Set(source, P::kMakeup2, 6.0);
  TestStream stream(SavedState(source));

  P plug(IPlugInstanceInfo{});
  Initialise(plug);
  EXPECT_EQ(PluginState::Restore(plug, &stream), vst3::kResultOk);
  // Read as decibels, 20 is a factor of 10^(20/20) = 10. Channel two's own 6 would give about 2,
  // so 10 in makeup2 shows the link at work.
  EXPECT_DOUBLE_EQ(plug.makeup1.get_volume(), 10.0);
  EXPECT_DOUBLE_EQ(plug.makeup2.get_volume(), 10.0);
  // The link changes only what the filter uses; the parameter of channel two keeps its stored 6.
  EXPECT_EQ(plug.ParamAt(P::kMakeup2)->PlainValue(), 6.0);
  for (const IControl* c : plug.channel2Controls) {
    EXPECT_TRUE(c->IsGrayed());
  }
}

TEST(State, ASwitchStoredAsSevenTenthsStaysSoAndCountsAsOn) {
  P plug(IPlugInstanceInfo{});
  Initialise(plug);
  Bytes bytes = SavedState(plug);
  PutDoubleAt(bytes, Chunk::ValueOffset(P::kMiddleSide), 0.7);
  TestStream stream(bytes);
  EXPECT_EQ(PluginState::Restore(plug, &stream), vst3::kResultOk);
  EXPECT_EQ(plug.ParamAt(P::kMiddleSide)->PlainValue(), 0.7);
  // The graph's wiring shows that 0.7 counts as on, while the parameter and the next save still
  // hold exactly 0.7.
  EXPECT_EQ(plug.power1.get_connection(0), (std::pair<int, Fendle::BaseFilter*>{0, &plug.msScale}));
  EXPECT_EQ(DoubleAt(SavedState(plug), Chunk::ValueOffset(P::kMiddleSide)), 0.7);
}

// Any bytes are a valid chunk. Non-numbers keep the current value, the rest
// clamp, and the graph must go on producing finite audio; nothing may throw.
TEST(State, RandomChunksRestoreIntoRangeAndTheGraphKeepsProducingFiniteAudio) {
  const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::signaling_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(),
                             -0.0};
  // A fixed seed makes a failing round come back on the next run.
  std::mt19937_64 random(20261222);
  // One instance serves all rounds, so each restore starts from the values and filter memory that
  // the round before left.
  P plug(IPlugInstanceInfo{});
  Initialise(plug);
  const Stereo in = TestSignal(64);
  for (int round = 0; round < 150; ++round) {
    Bytes bytes(Chunk::kBytes);
    for (std::size_t slot = 0; slot < Chunk::kValues; ++slot) {
      // One draw decides everything for a slot: the low two bits pick the case, higher bits the
      // value. Half of the slots get an ordinary number.
      const std::uint64_t r = random();
      double v;
      switch (r % 4) {
        case 0: v = specials[(r >> 8) % std::size(specials)]; break;
        case 1: std::memcpy(&v, &r, 8); break;  // any bit pattern
        default:
          // The shift leaves 48 bits, so the cast cannot go negative and the result lies between
          // -200 and 200.8. With r >> 16 = 425 and r % 7 = 3 it is 25 - 200 + 0.9 = -174.1.
          v = static_cast<double>(static_cast<std::int64_t>(r >> 16) % 400) - 200.0 + static_cast<double>(r % 7) * 0.3;
          break;
      }
      PutDoubleAt(bytes, Chunk::ValueOffset(slot), v);
    }
    const std::uint64_t word = random();
    std::memcpy(bytes.data() + Chunk::kBypassOffset, &word, 4);
    // About one round in eight cuts the chunk short, possibly to nothing.
    bytes.resize(static_cast<std::size_t>(random() % 8 == 0 ? random() % Chunk::kBytes : Chunk::kBytes));

    // Must be taken before Restore, as it is the reference for slots that hold a NaN.
    const Bytes previous = SavedState(plug);
    TestStream stream(bytes);
    vst3::tresult result = vst3::kResultFalse;
    ASSERT_NO_THROW(result = PluginState::Restore(plug, &stream)) << round;
    EXPECT_EQ(result, vst3::kResultOk);
    for (std::size_t i = 0; i < Chunk::kValues; ++i) {
      const PluginParam* p = plug.ParamAt(static_cast<int>(i));
      const double v = p->PlainValue();
      ASSERT_TRUE(std::isfinite(v)) << "round " << round << " parameter " << i;
      ASSERT_GE(v, p->Min());
      ASSERT_LE(v, p->Max());
      // A slot counts only if it lies wholly within the cut chunk, that is if the next slot's
      // offset is not past the end.
      if (bytes.size() >= Chunk::ValueOffset(i + 1) && std::isnan(DoubleAt(bytes, Chunk::ValueOffset(i)))) {
        EXPECT_EQ(v, DoubleAt(previous, Chunk::ValueOffset(i))) << "a NaN must leave parameter " << i << " as it was";
      }
    }
    const Stereo out = Process(plug, in, {64});
    for (std::size_t n = 0; n < out.left.size(); ++n) {
      ASSERT_TRUE(std::isfinite(out.left[n]) && std::isfinite(out.right[n])) << "round " << round;
    }
  }
}

}  // namespace
