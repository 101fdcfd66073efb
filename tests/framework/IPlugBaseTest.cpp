/*
 * Checks what the plug-in base class promises the host side: its state after construction, channel
 * layouts, presets, and parameter values stored in a ByteChunk. TestPlug records the handler
 * calls, the values the handlers saw and the redraws, so a test can tell both what was stored and
 * who was told. Restoring a preset and reading a chunk both end with a run of the handlers in
 * index order, even where a value is missing or a handler throws. Setting a parameter directly
 * through ParamAt() runs none.
 */
#include "framework/IPlugBase.h"

#include "framework/ByteChunk.h"
#include "tests/framework/TestPlug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {

using T = TestPlug;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The handler calls expected from one complete restore: 0, 1, 2 and so on, each index once.
std::vector<int> AllIndices() {
  std::vector<int> v(T::kNParams);
  std::iota(v.begin(), v.end(), 0);
  return v;
}

// Plain values in index order, which is also their order in a stored chunk, so a test can change
// one entry and pass the result to ChunkOf().
std::vector<double> Values(const IPlugBase& plug) {
  std::vector<double> v;
  for (int i = 0; i < plug.NParams(); ++i) {
    v.push_back(plug.ParamAt(i)->PlainValue());
  }
  return v;
}

// Lays values out as UnserializeParams() reads them: 8 bytes each, with no header or count in
// front.
ByteChunk ChunkOf(const std::vector<double>& values) {
  ByteChunk chunk;
  for (double v : values) {
    chunk.PutDouble(v);
  }
  return chunk;
}

TEST(IPlugBase, ConstructionValues) {
  TestPlug plug;
  EXPECT_EQ(plug.NParams(), T::kNParams);
  EXPECT_EQ(plug.SampleRate(), 44100.0);
  EXPECT_EQ(plug.BlockSize(), 0);
  EXPECT_EQ(plug.Latency(), 0);
  EXPECT_EQ(plug.NInChannels(), 2);
  EXPECT_EQ(plug.NOutChannels(), 2);
  EXPECT_FALSE(plug.IsBypassed());
  EXPECT_FALSE(plug.HasEditor());
  EXPECT_EQ(plug.NPresets(), 1);
  // A slot that nothing was stored in has this name; an index outside the slots gives a null
  // pointer instead.
  EXPECT_STREQ(plug.PresetName(0), "empty");
  EXPECT_EQ(plug.PresetName(1), nullptr);
  EXPECT_EQ(plug.PresetName(-1), nullptr);
  EXPECT_EQ(plug.CurrentPresetIndex(), 0);
  EXPECT_NE(plug.ParamAt(0), nullptr);
  EXPECT_NE(plug.ParamAt(T::kNParams - 1), nullptr);
  EXPECT_EQ(plug.ParamAt(T::kNParams), nullptr);
  EXPECT_EQ(plug.ParamAt(-1), nullptr);
  EXPECT_STREQ(plug.Config().effectName, "TestPlug");

  plug.SetSampleRate(48000.0);
  plug.SetBlockSize(512);
  plug.SetBypassed(true);
  EXPECT_EQ(plug.SampleRate(), 48000.0);
  EXPECT_EQ(plug.BlockSize(), 512);
  EXPECT_TRUE(plug.IsBypassed());
}

TEST(IPlugBase, PiecesAreTheHostsBlockUpToTheLongestPiece) {
  TestPlug plug;
  // No block size has been set yet, so there is no piece either.
  EXPECT_EQ(plug.PieceSize(), 0);
  // Includes both sides of the limit: a block of kMaxPieceFrames stays whole, one frame more is
  // cut to it. BlockSize() keeps the host's own figure in either case.
  for (int block : {1, 64, IPlugBase::kMaxPieceFrames, IPlugBase::kMaxPieceFrames + 1, 4096}) {
    plug.SetBlockSize(block);
    EXPECT_EQ(plug.BlockSize(), block);
    EXPECT_EQ(plug.PieceSize(), std::min(block, IPlugBase::kMaxPieceFrames)) << block;
  }
}

TEST(IPlugBase, LegalIOAcceptsExactlyTheConfiguredPairs) {
  struct Case {
    const char* io;
    int in, out;
    bool legal;
  };
  // Both numbers must come from the same pair: "1-1 2-2" allows 1 in with 1 out and 2 with 2, but
  // not 1 with 2. Text that holds no pair allows nothing.
  const Case cases[] = {
      {"2-2", 2, 2, true},      {"2-2", 1, 1, false},   {"2-2", 2, 1, false},     {"2-2", 1, 2, false},
      {"2-2", 0, 0, false},     {"2-2", -2, -2, false}, {"1-1 2-2", 1, 1, true},  {"1-1 2-2", 2, 2, true},
      {"1-1 2-2", 1, 2, false}, {"", 0, 0, false},      {"garbage", 2, 2, false},
  };
  for (const Case& c : cases) {
    IPlugConfig config = T::Config();
    config.channelIOStr = c.io;
    TestPlug plug(config);
    EXPECT_EQ(plug.LegalIO(c.in, c.out), c.legal) << '"' << c.io << "\" " << c.in << '-' << c.out;
  }
}

TEST(IPlugBase, DefaultPresetTakesTheFirstFreeSlotOnce) {
  TestPlug plug;
  plug.ParamAt(T::kTime)->SetPlain(55.0);
  EXPECT_TRUE(plug.StoreDefaultPreset("-"));
  EXPECT_STREQ(plug.PresetName(0), "-");
  // The one slot is taken; a refused store must leave its name as it was.
  EXPECT_FALSE(plug.StoreDefaultPreset("again"));
  EXPECT_STREQ(plug.PresetName(0), "-");

  // The slot holds the values of the moment it was stored.
  plug.ParamAt(T::kTime)->SetPlain(2.0);
  // Time was moved to 2.0 after storing, so reading 55.0 shows that the slot holds a copy and does
  // not follow the parameter.
  ASSERT_TRUE(plug.RestorePreset(0));
  EXPECT_EQ(plug.ParamAt(T::kTime)->PlainValue(), 55.0);

  // With two slots the second store goes to the next one instead of being refused.
  IPlugConfig two = T::Config();
  two.nPresets = 2;
  TestPlug plug2(two);
  EXPECT_TRUE(plug2.StoreDefaultPreset("a"));
  EXPECT_TRUE(plug2.StoreDefaultPreset("b"));
  EXPECT_STREQ(plug2.PresetName(0), "a");
  EXPECT_STREQ(plug2.PresetName(1), "b");
}

TEST(IPlugBase, RestorePresetSetsEveryValueRunsEveryHandlerAndRecordsTheIndex) {
  TestPlug plug;
  const std::vector<double> defaults = Values(plug);
  EXPECT_FALSE(plug.RestorePreset(0));  // not stored yet
  ASSERT_TRUE(plug.StoreDefaultPreset("-"));
  for (int i = 0; i < plug.NParams(); ++i) {
    // Moves values off their defaults without running handlers; a switch rounds 0.37 down to off,
    // so the one that defaults to on changes as well.
    plug.ParamAt(i)->SetNormalized(0.37);
  }
  EXPECT_FALSE(plug.RestorePreset(1));
  EXPECT_FALSE(plug.RestorePreset(-1));
  // Neither the direct changes nor the refused indices may have reached a handler or caused a
  // redraw.
  EXPECT_TRUE(plug.calls.empty());
  EXPECT_EQ(plug.redraws, 0);

  ASSERT_TRUE(plug.RestorePreset(0));
  EXPECT_EQ(Values(plug), defaults);
  EXPECT_EQ(plug.calls, AllIndices());
  EXPECT_EQ(plug.CurrentPresetIndex(), 0);
  EXPECT_EQ(plug.redraws, 1);
}

TEST(IPlugBase, SerializeParamsAppendsEveryPlainValueInIndexOrder) {
  TestPlug plug;
  ByteChunk chunk;
  const double marker = 99.0;
  // Fills the first 8 bytes, so that a serialiser which cleared the chunk or wrote from its start
  // would fail the size check.
  chunk.PutDouble(marker);
  ASSERT_TRUE(plug.SerializeParams(chunk));
  ASSERT_EQ(chunk.Size(), static_cast<int>(8 + T::kValuesBytes));
  int pos = 8;
  for (int i = 0; i < T::kNParams; ++i) {
    double v = 0.0;
    pos = chunk.GetDouble(v, pos);
    // Compared exactly: the chunk stores the bits of each double, so nothing is lost to rounding.
    EXPECT_EQ(v, plug.ParamAt(i)->PlainValue()) << i;
  }
}

TEST(IPlugBase, UnserializeParamsReadsClampsAndRunsAllHandlersInOrder) {
  TestPlug plug;
  std::vector<double> stored = Values(plug);
  stored[T::kTime] = 150.0;    // above its 100 ms
  stored[T::kLevel] = -50.0;   // below its -40 dB
  stored[T::kSwitchOn] = 0.7;  // a switch is not rounded
  stored[T::kMix] = 0.33;
  // The result is the position behind the last value, which for a start at 0 equals the number of
  // bytes read.
  EXPECT_EQ(plug.UnserializeParams(ChunkOf(stored), 0), static_cast<int>(T::kValuesBytes));
  EXPECT_EQ(plug.ParamAt(T::kTime)->PlainValue(), 100.0);
  EXPECT_EQ(plug.ParamAt(T::kLevel)->PlainValue(), -40.0);
  // A stored value is taken as a plain one; SetNormalized() would have rounded 0.7 to 1.0.
  EXPECT_EQ(plug.ParamAt(T::kSwitchOn)->PlainValue(), 0.7);
  EXPECT_EQ(plug.ParamAt(T::kMix)->PlainValue(), 0.33);
  EXPECT_EQ(plug.calls, AllIndices());
}

TEST(IPlugBase, UnserializeParamsFromAnOffsetReturnsThePositionAfterTheLastValue) {
  TestPlug plug;
  ByteChunk chunk;
  chunk.PutDouble(-1.0);
  std::vector<double> stored = Values(plug);
  // Marks the last parameter: had the offset been ignored, each value would land one index too far
  // and 0.25 would not be read at all.
  stored.back() = 0.25;
  for (double v : stored) {
    chunk.PutDouble(v);
  }
  EXPECT_EQ(plug.UnserializeParams(chunk, 8), static_cast<int>(8 + T::kValuesBytes));
  EXPECT_EQ(plug.ParamAt(T::kNParams - 1)->PlainValue(), 0.25);
}

TEST(IPlugBase, AShortChunkLeavesTheRestUnchangedButStillRunsEveryHandler) {
  TestPlug plug;
  const std::vector<double> before = Values(plug);
  ByteChunk chunk;
  chunk.PutDouble(1.0);  // both switches turned from their defaults
  chunk.PutDouble(0.0);
  const std::uint8_t partial[5] = {1, 2, 3, 4, 5};
  chunk.Put(partial, 5);  // part of a third value
  // The chunk has 8 + 8 + 5 = 21 bytes: two values are applied, and the 5 bytes left are too few
  // for a third, which makes the result -1.
  EXPECT_EQ(plug.UnserializeParams(chunk, 0), -1);
  EXPECT_EQ(plug.ParamAt(0)->PlainValue(), 1.0);
  EXPECT_EQ(plug.ParamAt(1)->PlainValue(), 0.0);
  for (int i = 2; i < T::kNParams; ++i) {
    EXPECT_EQ(plug.ParamAt(i)->PlainValue(), before[static_cast<std::size_t>(i)]) << i;
  }
  // The handlers run for the values that were not read too, so the plug-in's state matches its
  // parameters after a failed read.
  EXPECT_EQ(plug.calls, AllIndices());

  plug.calls.clear();
  EXPECT_EQ(plug.UnserializeParams(ByteChunk{}, 0), -1);
  // A negative start reads no value and is returned as it was given, not turned into -1.
  EXPECT_EQ(plug.UnserializeParams(chunk, -8), -8);
  // The two calls above read nothing, yet each ran the full set of handlers.
  EXPECT_EQ(plug.calls.size(), 2u * T::kNParams);
  EXPECT_EQ(Values(plug)[1], 0.0);
}

// A value that is not a number must never reach the handler: the filters
// behind it throw on NaN settings, and nothing may escape into the host.
TEST(IPlugBase, NonNumbersInAChunkKeepTheCurrentValueAndInfinitiesClamp) {
  TestPlug plug;
  // Gives the count a known current value, which the NaN stored for it below must leave in place.
  plug.ParamAt(T::kCount)->SetPlain(-5.0);
  std::vector<double> stored = Values(plug);
  stored[T::kCount] = kNaN;
  // A NaN with its sign bit flipped has to be refused just like the plain one.
  stored[T::kMix] = -kNaN;
  stored[T::kTime] = kInf;
  stored[T::kLevel] = -kInf;
  stored[T::kSwitchOff] = kNaN;
  EXPECT_EQ(plug.UnserializeParams(ChunkOf(stored), 0), static_cast<int>(T::kValuesBytes));
  EXPECT_EQ(plug.ParamAt(T::kCount)->PlainValue(), -5.0);
  EXPECT_EQ(plug.ParamAt(T::kMix)->PlainValue(), 0.5);
  EXPECT_EQ(plug.ParamAt(T::kSwitchOff)->PlainValue(), 0.0);
  EXPECT_EQ(plug.ParamAt(T::kTime)->PlainValue(), 100.0);
  EXPECT_EQ(plug.ParamAt(T::kLevel)->PlainValue(), -40.0);
  ASSERT_EQ(plug.seen.size(), static_cast<std::size_t>(T::kNParams));
  // Looks at what the handlers saw and not just at the final values: a NaN that was corrected
  // after the call would still show here. One restore makes one entry per parameter, so the
  // entry's index is the parameter's.
  for (std::size_t i = 0; i < plug.seen.size(); ++i) {
    const PluginParam* p = plug.ParamAt(static_cast<int>(i));
    EXPECT_TRUE(std::isfinite(plug.seen[i]));
    EXPECT_GE(plug.seen[i], p->Min());
    EXPECT_LE(plug.seen[i], p->Max());
  }
}

TEST(IPlugBase, AHandlerExceptionDoesNotEscapeAndTheLaterHandlersStillRun) {
  TestPlug plug;
  plug.throwAt = T::kLevel;  // with handlers before and after it
  ASSERT_TRUE(plug.StoreDefaultPreset("-"));
  // Two checks in one: the exception stays inside, and the restore still reports success.
  EXPECT_NO_THROW(EXPECT_TRUE(plug.RestorePreset(0)));
  // The throwing handler is in the list as well, followed by those after it.
  EXPECT_EQ(plug.calls, AllIndices());
}

TEST(IPlugBase, ANegativeParameterCountGivesAnEmptyPlugIn) {
  IPlugConfig config = T::Config();
  // Negative counts are taken as 0, so each index is out of range and there is no preset slot to
  // store into or restore from.
  config.nParams = -3;
  config.nPresets = -1;
  TestPlug plug(config);
  EXPECT_EQ(plug.NParams(), 0);
  EXPECT_EQ(plug.ParamAt(0), nullptr);
  EXPECT_EQ(plug.NPresets(), 0);
  EXPECT_FALSE(plug.StoreDefaultPreset("-"));
  EXPECT_FALSE(plug.RestorePreset(0));
}

}  // namespace
