/*
 * Exercises IPlugBase through TestPlug: construction values, channel pairs, preset slots and the
 * reading and writing of parameters as chunks of doubles. The typical path is to take the plain
 * values with Values, change some, pack them with ChunkOf and unserialize them, then compare
 * parameters, returned position and TestPlug's log of handler calls. A theme of the chunk and
 * preset tests is that once a restore has started, the handlers run in index order, even where
 * data is missing or one of them throws.
 */
#include "host/framework/IPlugBase.h"

#include "host/framework/ByteChunk.h"
#include "tests/host/framework/TestPlug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The expected call log when each of n handlers has run exactly once, in index order.
std::vector<int> AllIndices(int n) {
  std::vector<int> v(static_cast<std::size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  return v;
}

// Plain values in index order, the same order the chunk uses, so an entry can be altered by
// parameter index before ChunkOf packs it.
std::vector<double> Values(const IPlugBase& plug) {
  std::vector<double> v;
  for (int i = 0; i < plug.NParams(); ++i) {
    v.push_back(plug.ParamAt(i)->PlainValue());
  }
  return v;
}

ByteChunk ChunkOf(const std::vector<double>& values) {
  ByteChunk chunk;
  for (double v : values) {
    chunk.PutDouble(v);
  }
  return chunk;
}

TEST(IPlugBase, ConstructionValues) {
  TestPlug plug;
  EXPECT_EQ(plug.NParams(), 17);
  EXPECT_EQ(plug.SampleRate(), 44100.0);
  EXPECT_EQ(plug.BlockSize(), 0);
  EXPECT_EQ(plug.Latency(), 0);
  EXPECT_EQ(plug.NInChannels(), 2);
  EXPECT_EQ(plug.NOutChannels(), 2);
  EXPECT_FALSE(plug.IsBypassed());
  EXPECT_FALSE(plug.HasEditor());
  EXPECT_EQ(plug.NPresets(), 1);
  EXPECT_STREQ(plug.PresetName(0), "empty");
  EXPECT_EQ(plug.PresetName(1), nullptr);
  EXPECT_EQ(plug.PresetName(-1), nullptr);
  EXPECT_EQ(plug.CurrentPresetIndex(), 0);
  EXPECT_NE(plug.ParamAt(0), nullptr);
  EXPECT_NE(plug.ParamAt(16), nullptr);
  EXPECT_EQ(plug.ParamAt(17), nullptr);
  EXPECT_EQ(plug.ParamAt(-1), nullptr);
  EXPECT_STREQ(plug.Config().effectName, "TestPlug");

  plug.SetSampleRate(48000.0);
  plug.SetBlockSize(512);
  plug.SetBypassed(true);
  EXPECT_EQ(plug.SampleRate(), 48000.0);
  EXPECT_EQ(plug.BlockSize(), 512);
  EXPECT_TRUE(plug.IsBypassed());
}

TEST(IPlugBase, LegalIOAcceptsExactlyTheConfiguredPairs) {
  struct Case {
    const char* io;
    int in, out;
    bool legal;
  };
  const Case cases[] = {
      {"2-2", 2, 2, true},      {"2-2", 1, 1, false},   {"2-2", 2, 1, false},     {"2-2", 1, 2, false},
      {"2-2", 0, 0, false},     {"2-2", -2, -2, false}, {"1-1 2-2", 1, 1, true},  {"1-1 2-2", 2, 2, true},
      {"1-1 2-2", 1, 2, false}, {"", 0, 0, false},      {"garbage", 2, 2, false},
  };
  for (const Case& c : cases) {
    IPlugConfig config = TestPlug::Config17();
    config.channelIOStr = c.io;
    TestPlug plug(config);
    EXPECT_EQ(plug.LegalIO(c.in, c.out), c.legal) << '"' << c.io << "\" " << c.in << '-' << c.out;
  }
}

// A stored preset fills one free slot and never replaces a used one. With the single slot of
// Config17 the second store is refused and the name stays "-"; with two slots, "a" and "b" land in
// order.
TEST(IPlugBase, DefaultPresetTakesTheFirstFreeSlotOnce) {
  TestPlug plug;
  plug.ParamAt(4)->SetPlain(55.0);
  EXPECT_TRUE(plug.StoreDefaultPreset("-"));
  EXPECT_STREQ(plug.PresetName(0), "-");
  EXPECT_FALSE(plug.StoreDefaultPreset("again"));
  EXPECT_STREQ(plug.PresetName(0), "-");

  // The slot holds the values of the moment it was stored.
  plug.ParamAt(4)->SetPlain(2.0);
  // Parameter 4 was moved to 2 after storing, so reading 55 back shows that the slot kept its own
  // copy of the values.
  ASSERT_TRUE(plug.RestorePreset(0));
  EXPECT_EQ(plug.ParamAt(4)->PlainValue(), 55.0);

  IPlugConfig two = TestPlug::Config17();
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
  // 0.37 is no continuous parameter's default position, and it rounds the two switches that start
  // on to off, so a restore that skipped one of these would show up in the comparison below.
  for (int i = 0; i < plug.NParams(); ++i) {
    plug.ParamAt(i)->SetNormalized(0.37);
  }
  EXPECT_FALSE(plug.RestorePreset(1));
  EXPECT_FALSE(plug.RestorePreset(-1));
  // The refused restores, of an empty slot and of indices outside the range, must leave no trace:
  // no handler call and no redraw.
  EXPECT_TRUE(plug.calls.empty());
  EXPECT_EQ(plug.redraws, 0);

  ASSERT_TRUE(plug.RestorePreset(0));
  EXPECT_EQ(Values(plug), defaults);
  EXPECT_EQ(plug.calls, AllIndices(17));
  EXPECT_EQ(plug.CurrentPresetIndex(), 0);
  EXPECT_EQ(plug.redraws, 1);
}

TEST(IPlugBase, SerializeParamsAppendsEveryPlainValueInIndexOrder) {
  TestPlug plug;
  ByteChunk chunk;
  const double marker = 99.0;
  // A value already in the chunk shows that serializing appends rather than overwrites. The
  // parameters then start at byte 8, and the total is 8 + 17 * 8 = 144 bytes.
  chunk.PutDouble(marker);
  ASSERT_TRUE(plug.SerializeParams(chunk));
  ASSERT_EQ(chunk.Size(), 8 + 17 * 8);
  int pos = 8;
  for (int i = 0; i < 17; ++i) {
    double v = 0.0;
    // GetDouble returns the position after the value it read, which becomes the start of the next
    // one.
    pos = chunk.GetDouble(v, pos);
    EXPECT_EQ(v, plug.ParamAt(i)->PlainValue()) << i;
  }
}

TEST(IPlugBase, UnserializeParamsReadsClampsAndRunsAllHandlersInOrder) {
  TestPlug plug;
  std::vector<double> stored = Values(plug);
  stored[4] = 150.0;  // above Time A's 100 ms
  stored[6] = -50.0;  // below Level A's -40 dB
  stored[2] = 0.7;    // a switch is not rounded
  stored[5] = 33.3;
  // 17 doubles of 8 bytes end at position 136. The out-of-range values do not make the read fail.
  EXPECT_EQ(plug.UnserializeParams(ChunkOf(stored), 0), 136);
  EXPECT_EQ(plug.ParamAt(4)->PlainValue(), 100.0);
  EXPECT_EQ(plug.ParamAt(6)->PlainValue(), -40.0);
  EXPECT_EQ(plug.ParamAt(2)->PlainValue(), 0.7);
  EXPECT_EQ(plug.ParamAt(5)->PlainValue(), 33.3);
  EXPECT_EQ(plug.calls, AllIndices(17));
}

TEST(IPlugBase, UnserializeParamsFromAnOffsetReturnsThePositionAfterTheLastValue) {
  TestPlug plug;
  ByteChunk chunk;
  chunk.PutDouble(-1.0);
  std::vector<double> stored = Values(plug);
  stored[16] = 0.5;
  for (double v : stored) {
    chunk.PutDouble(v);
  }
  // The result is an absolute position and not a byte count: 8 + 136 = 144.
  EXPECT_EQ(plug.UnserializeParams(chunk, 8), 144);
  EXPECT_EQ(plug.ParamAt(16)->PlainValue(), 0.5);
}

TEST(IPlugBase, AShortChunkLeavesTheRestUnchangedButStillRunsEveryHandler) {
  TestPlug plug;
  const std::vector<double> before = Values(plug);
  ByteChunk chunk;
  chunk.PutDouble(1.0);
  chunk.PutDouble(1.0);
  const std::uint8_t partial[5] = {1, 2, 3, 4, 5};
  chunk.Put(partial, 5);  // part of a third value
  // Bytes 16 to 20 are too few for a third double, so parameters 0 and 1 are taken and the result
  // is -1 for the incomplete read.
  EXPECT_EQ(plug.UnserializeParams(chunk, 0), -1);
  EXPECT_EQ(plug.ParamAt(0)->PlainValue(), 1.0);
  EXPECT_EQ(plug.ParamAt(1)->PlainValue(), 1.0);
  for (int i = 2; i < 17; ++i) {
    EXPECT_EQ(plug.ParamAt(i)->PlainValue(), before[static_cast<std::size_t>(i)]) << i;
  }
  EXPECT_EQ(plug.calls, AllIndices(17));

  plug.calls.clear();
  EXPECT_EQ(plug.UnserializeParams(ByteChunk{}, 0), -1);
  EXPECT_EQ(plug.UnserializeParams(chunk, -8), -8);
  // Two failed reads with 17 handlers each give 34 calls. Neither an empty chunk nor a negative
  // start stops the handlers from running.
  EXPECT_EQ(plug.calls.size(), 34u);
  EXPECT_EQ(Values(plug)[1], 1.0);
}

// A value that is not a number must never reach the handler: the filters
// behind it throw on NaN settings, and nothing may escape into the host.
TEST(IPlugBase, NonNumbersInAChunkKeepTheCurrentValueAndInfinitiesClamp) {
  TestPlug plug;
  // Its default is -2, so finding -3 afterwards shows that the current value was kept, not the
  // default put back.
  plug.ParamAt(8)->SetPlain(-3.0);
  std::vector<double> stored = Values(plug);
  stored[8] = kNaN;
  stored[7] = -kNaN;
  stored[4] = kInf;
  stored[6] = -kInf;
  stored[0] = kNaN;
  EXPECT_EQ(plug.UnserializeParams(ChunkOf(stored), 0), 136);
  EXPECT_EQ(plug.ParamAt(8)->PlainValue(), -3.0);
  EXPECT_EQ(plug.ParamAt(7)->PlainValue(), 2.0);
  EXPECT_EQ(plug.ParamAt(0)->PlainValue(), 0.0);
  EXPECT_EQ(plug.ParamAt(4)->PlainValue(), 100.0);
  EXPECT_EQ(plug.ParamAt(6)->PlainValue(), -40.0);
  // The log holds what each handler saw at the moment of its call, which the final parameter
  // values alone would not show.
  ASSERT_EQ(plug.seen.size(), 17u);
  for (std::size_t i = 0; i < plug.seen.size(); ++i) {
    const PluginParam* p = plug.ParamAt(static_cast<int>(i));
    EXPECT_TRUE(std::isfinite(plug.seen[i]));
    EXPECT_GE(plug.seen[i], p->Min());
    EXPECT_LE(plug.seen[i], p->Max());
  }
}

TEST(IPlugBase, AHandlerExceptionDoesNotEscapeAndTheLaterHandlersStillRun) {
  TestPlug plug;
  // TestPlug logs the index before it throws, so index 3 is still in the list. The restore reports
  // success all the same.
  plug.throwAt = 3;
  ASSERT_TRUE(plug.StoreDefaultPreset("-"));
  EXPECT_NO_THROW(EXPECT_TRUE(plug.RestorePreset(0)));
  EXPECT_EQ(plug.calls, AllIndices(17));
}

TEST(IPlugBase, ANegativeParameterCountGivesAnEmptyPlugIn) {
  IPlugConfig config = TestPlug::Config17();
  // Negative counts end up as zero, so each index is out of range and there is no slot to store
  // into or restore from.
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
