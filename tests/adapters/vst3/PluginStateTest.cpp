/*
 * Saves and restores a TestPlug's state through a TestStream and checks the bytes, the values, the
 * bypass flag and the result code. Most tests save a plug-in, alter or cut the bytes, and restore
 * them into a plug-in that logs its handler calls and redraws. Together they fix what a restore
 * does with streams that are short, long, out of range or absent, and with failures on the way.
 */
#include "adapters/vst3/PluginState.h"

#include "framework/IPlugBase.h"
#include "tests/adapters/vst3/SavedState.h"
#include "tests/adapters/vst3/TestStream.h"
#include "tests/common/StateBytes.h"
#include "tests/framework/TestPlug.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using Bytes = StateBytes;
using T = TestPlug;

// The chunk: the framework's values, then the bypass flag as a 32-bit word.
constexpr std::size_t kBypassOffset = T::kValuesBytes;
constexpr std::size_t kChunkBytes = kBypassOffset + 4;

// The handler log expected of a restore: 0, 1, 2 and so on up to kNParams - 1.
std::vector<int> AllIndices() {
  std::vector<int> v(T::kNParams);
  std::iota(v.begin(), v.end(), 0);
  return v;
}

TEST(PluginState, SavesEveryValueThenTheBypassWord) {
  TestPlug plug;
  plug.ParamAt(T::kMix)->SetPlain(0.25);
  Bytes bytes = SavedState(plug);
  ASSERT_EQ(bytes.size(), kChunkBytes);
  EXPECT_EQ(DoubleAt(bytes, T::ValueOffset(T::kMix)), 0.25);
  EXPECT_EQ(Bytes(bytes.begin() + kBypassOffset, bytes.end()), (Bytes{0, 0, 0, 0}));

  plug.SetBypassed(true);
  bytes = SavedState(plug);
  // The flag is saved as the number 1, low byte first.
  EXPECT_EQ(Bytes(bytes.begin() + kBypassOffset, bytes.end()), (Bytes{1, 0, 0, 0}));
}

TEST(PluginState, NoStreamIsRefused) {
  TestPlug plug;
  EXPECT_EQ(PluginState::Save(plug, nullptr), vst3::kResultFalse);
  EXPECT_EQ(PluginState::Restore(plug, nullptr), vst3::kResultFalse);
  // The refusal comes before any handler has run.
  EXPECT_TRUE(plug.calls.empty());
}

TEST(PluginState, RestoringTheJustSavedStateRunsEveryHandlerInIndexOrder) {
  TestPlug plug;
  TestStream stream(SavedState(plug));
  EXPECT_EQ(PluginState::Restore(plug, &stream), vst3::kResultOk);
  // No value differs from the current one, yet each handler runs: a restore does not skip
  // unchanged parameters.
  EXPECT_EQ(plug.calls, AllIndices());
  // One redraw serves the whole restore, not one for each parameter.
  EXPECT_EQ(plug.redraws, 1);
}

TEST(PluginState, RestoredValuesAreClampedButNotRounded) {
  TestPlug plug;
  Bytes bytes = SavedState(plug);
  PutDoubleAt(bytes, T::ValueOffset(T::kTime), 150.0);   // above its range
  PutDoubleAt(bytes, T::ValueOffset(T::kLevel), -50.0);  // below its range
  // Within the switch's range but between its two positions, so rounding would show as 1.
  PutDoubleAt(bytes, T::ValueOffset(T::kSwitchOn), 0.7);
  TestStream stream(bytes);
  EXPECT_EQ(PluginState::Restore(plug, &stream), vst3::kResultOk);
  // 150 comes back as 100, the top of the range, and -50 below as -40, the bottom of its own.
  EXPECT_EQ(plug.ParamAt(T::kTime)->PlainValue(), 100.0);
  EXPECT_EQ(plug.ParamAt(T::kLevel)->PlainValue(), -40.0);
  EXPECT_EQ(plug.ParamAt(T::kSwitchOn)->PlainValue(), 0.7);
  EXPECT_EQ(SavedState(plug).size(), kChunkBytes);
}

TEST(PluginState, AnyNonZeroBypassWordRestoresBypassedAndSavesBackAsOne) {
  TestPlug plug;
  Bytes bytes = SavedState(plug);
  bytes[kBypassOffset] = 2;
  TestStream stream(bytes);
  EXPECT_EQ(PluginState::Restore(plug, &stream), vst3::kResultOk);
  EXPECT_TRUE(plug.IsBypassed());
  const Bytes again = SavedState(plug);
  EXPECT_EQ(Bytes(again.begin() + kBypassOffset, again.end()), (Bytes{1, 0, 0, 0}));

  bytes[kBypassOffset] = 0;
  // The bytes 00 00 00 80 read as 0x80000000. The low byte is zero, so looking at that byte alone
  // would miss the flag.
  bytes[kBypassOffset + 3] = 0x80;  // a negative word is not zero either
  TestStream negative(bytes);
  // The first restore left the flag set; without clearing it, the last check would pass even if
  // the second restore did nothing.
  plug.SetBypassed(false);
  EXPECT_EQ(PluginState::Restore(plug, &negative), vst3::kResultOk);
  EXPECT_TRUE(plug.IsBypassed());
}

// How much the stream holds and how it answers a read past its end decide
// the result and the bypass flag; the values are restored in every case.
TEST(PluginState, StreamLengthAndEmptyReadsDecideTheResultAndTheBypassFlag) {
  struct Case {
    const char* what;
    std::size_t length;
    TestStream::EmptyRead emptyRead;
    vst3::tresult result;
    bool bypassedAfter;  // the flag is true before each restore
    std::size_t positionAfter;
  };
  // The saved word is zero, so a flag that ends false was written by the restore. With no byte of
  // the word left, a failing read gives kResultFalse and leaves the flag alone, while a succeeding
  // one counts as a zero word. Two of its four bytes are enough for kResultOk.
  const Case cases[] = {
      {"whole chunk", kChunkBytes, TestStream::EmptyRead::Fails, vst3::kResultOk, false, kChunkBytes},
      {"longer stream", kChunkBytes + 10, TestStream::EmptyRead::Fails, vst3::kResultOk, false, kChunkBytes},
      {"values only, failing read", kBypassOffset, TestStream::EmptyRead::Fails, vst3::kResultFalse, true,
       kBypassOffset},
      {"values only, succeeding read", kBypassOffset, TestStream::EmptyRead::Succeeds, vst3::kResultOk, false,
       kBypassOffset},
      {"half a bypass word", kBypassOffset + 2, TestStream::EmptyRead::Fails, vst3::kResultOk, false,
       kBypassOffset + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPlug source;
    source.ParamAt(T::kTime)->SetPlain(12.5);
    Bytes bytes = SavedState(source);
    // Cuts the chunk or pads it; the 0xEE filler appears only in the longer stream, where the
    // restore must stop before it.
    bytes.resize(c.length, 0xEE);

    TestPlug plug;
    plug.SetBypassed(true);
    TestStream stream(bytes, c.emptyRead);
    EXPECT_EQ(PluginState::Restore(plug, &stream), c.result);
    EXPECT_EQ(plug.ParamAt(T::kTime)->PlainValue(), 12.5);
    EXPECT_EQ(plug.calls, AllIndices());
    EXPECT_EQ(plug.IsBypassed(), c.bypassedAfter);
    // A failed bypass read also costs the redraw, although the values are in place and their
    // handlers have run.
    EXPECT_EQ(plug.redraws, c.result == vst3::kResultOk ? 1 : 0);
    EXPECT_EQ(stream.position, c.positionAfter);
  }
}

TEST(PluginState, BytesAShortStreamDoesNotDeliverKeepTheCurrentValues) {
  TestPlug plug;
  plug.ParamAt(1)->SetPlain(1.0);  // 00 00 00 00 00 00 F0 3F
  plug.ParamAt(T::kTime)->SetPlain(42.0);
  // 15 bytes are 8 for parameter 0 and 7 for parameter 1; nothing arrives for the later ones.
  Bytes bytes(15, 0);
  PutDoubleAt(bytes, 0, 1.0);  // parameter 0, then 7 of parameter 1's 8 bytes
  TestStream stream(bytes);
  EXPECT_EQ(PluginState::Restore(plug, &stream), vst3::kResultOk);
  EXPECT_EQ(plug.ParamAt(0)->PlainValue(), 1.0);
  // Seven zero bytes from the stream and the old top byte 3F of 1.0 give 0x3F00000000000000, which
  // is 2 to the power -15.
  const Bytes mixed = {0, 0, 0, 0, 0, 0, 0, 0x3F};
  EXPECT_EQ(plug.ParamAt(1)->PlainValue(), DoubleAt(mixed, 0));
  EXPECT_EQ(plug.ParamAt(T::kTime)->PlainValue(), 42.0);
  EXPECT_EQ(plug.calls, AllIndices());
}

TEST(PluginState, AFailureDuringRestoreBecomesAResultCodeAndOutOfMemoryKeepsItsOwn) {
  struct Case {
    const char* what;
    int outOfMemoryAt;
    bool redrawThrows;
    vst3::tresult expected;
  };
  // An outOfMemoryAt of -1 matches no parameter index, so the second case fails in the redraw
  // alone.
  const Case cases[] = {
      {"a handler runs out of memory", T::kLevel, false, vst3::kOutOfMemory},
      {"the editor's redraw fails", -1, true, vst3::kInternalError},
  };
  for (const Case& c : cases) {
    TestPlug plug;
    plug.outOfMemoryAt = c.outOfMemoryAt;
    plug.redrawThrows = c.redrawThrows;
    TestStream stream(SavedState(plug));
    // Neither case expects kResultOk, so a result that was never assigned cannot pass.
    vst3::tresult result = vst3::kResultOk;
    EXPECT_NO_THROW(result = PluginState::Restore(plug, &stream)) << c.what;
    EXPECT_EQ(result, c.expected) << c.what;
  }
}

TEST(PluginState, APlugInWithoutParametersRestoresNothing) {
  IPlugConfig config = T::Config();
  config.nParams = 0;
  TestPlug plug(config);
  // Long enough for a full chunk and non-zero throughout: had the restore read it, the bypass flag
  // would be set.
  TestStream stream(Bytes(kChunkBytes, 1));
  EXPECT_EQ(PluginState::Restore(plug, &stream), vst3::kResultFalse);
  EXPECT_EQ(stream.reads, 0);
  EXPECT_FALSE(plug.IsBypassed());
}

}  // namespace
