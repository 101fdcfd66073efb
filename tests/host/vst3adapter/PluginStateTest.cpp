/*
 * Covers saving a plug-in's state to a stream and restoring it. The state is 17 little-endian
 * doubles in index order, 136 bytes, followed by a 4-byte bypass word. Most tests take the bytes
 * from Saved, alter or cut them, and restore them from a TestStream, then check result code,
 * values, handler calls, redraws and bypass flag. The last ones turn to exceptions raised during a
 * restore and to a plug-in without parameters.
 */
#include "host/vst3adapter/PluginState.h"

#include "host/framework/IPlugBase.h"
#include "tests/host/framework/TestPlug.h"
#include "tests/host/vst3adapter/TestStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Saved(IPlugBase& plug) {
  TestStream stream;
  EXPECT_EQ(PluginState::Save(plug, &stream), vst3::kResultOk);
  return stream.bytes;
}

// Parameter i sits at offset 8 * i. The buffer must already reach offset + 8, because nothing is
// resized here.
void PutDoubleAt(Bytes& bytes, std::size_t offset, double v) {
  std::memcpy(bytes.data() + offset, &v, 8);  // the test machine is little-endian, as the chunk is
}

std::vector<int> AllIndices() {
  std::vector<int> v(17);
  std::iota(v.begin(), v.end(), 0);
  return v;
}

// The mix, parameter 16, is at 16 * 8 = 128, and the bypass word follows at 136. True is written
// as 1 with the low byte first.
TEST(PluginState, SavesEveryValueThenTheBypassWord) {
  TestPlug plug;
  plug.ParamAt(16)->SetPlain(0.5);
  Bytes bytes = Saved(plug);
  ASSERT_EQ(bytes.size(), 140u);
  double mix = 0.0;
  std::memcpy(&mix, bytes.data() + 128, 8);
  EXPECT_EQ(mix, 0.5);
  EXPECT_EQ(Bytes(bytes.begin() + 136, bytes.end()), (Bytes{0, 0, 0, 0}));

  plug.SetBypassed(true);
  bytes = Saved(plug);
  EXPECT_EQ(Bytes(bytes.begin() + 136, bytes.end()), (Bytes{1, 0, 0, 0}));
}

TEST(PluginState, NoStreamIsRefused) {
  TestPlug plug;
  EXPECT_EQ(PluginState::Save(plug, nullptr), vst3::kResultFalse);
  EXPECT_EQ(PluginState::Restore(plug, nullptr), vst3::kResultFalse);
  EXPECT_TRUE(plug.calls.empty());
}

TEST(PluginState, RestoringTheJustSavedStateRunsEveryHandlerInIndexOrder) {
  TestPlug plug;
  TestStream stream(Saved(plug));
  EXPECT_EQ(PluginState::Restore(plug, &stream), vst3::kResultOk);
  EXPECT_EQ(plug.calls, AllIndices());
  EXPECT_EQ(plug.redraws, 1);
}

TEST(PluginState, RestoredValuesAreClampedButNotRounded) {
  TestPlug plug;
  Bytes bytes = Saved(plug);
  PutDoubleAt(bytes, 32, 150.0);  // "Time A", above its range
  PutDoubleAt(bytes, 48, -50.0);  // "Level A", below its range
  // A switch value between its ends survives the restore as it is. Only the range limits apply, as
  // in SetPlain.
  PutDoubleAt(bytes, 16, 0.7);    // "Switch C"
  TestStream stream(bytes);
  EXPECT_EQ(PluginState::Restore(plug, &stream), vst3::kResultOk);
  EXPECT_EQ(plug.ParamAt(4)->PlainValue(), 100.0);
  EXPECT_EQ(plug.ParamAt(6)->PlainValue(), -40.0);
  EXPECT_EQ(plug.ParamAt(2)->PlainValue(), 0.7);
  EXPECT_EQ(Saved(plug).size(), 140u);
}

TEST(PluginState, AnyNonZeroBypassWordRestoresBypassedAndSavesBackAsOne) {
  TestPlug plug;
  Bytes bytes = Saved(plug);
  bytes[136] = 2;
  TestStream stream(bytes);
  EXPECT_EQ(PluginState::Restore(plug, &stream), vst3::kResultOk);
  EXPECT_TRUE(plug.IsBypassed());
  const Bytes again = Saved(plug);
  EXPECT_EQ(Bytes(again.begin() + 136, again.end()), (Bytes{1, 0, 0, 0}));

  bytes[136] = 0;
  // Byte 139 is the highest byte of the little-endian word, so 0x80 sets its sign bit.
  bytes[139] = 0x80;  // a negative word is not zero either
  TestStream negative(bytes);
  // Cleared first, so that the flag can only be true again because the second restore set it.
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
  // At 136 bytes nothing is left for the bypass word. If that read fails, the restore fails and
  // the flag stays as it was; if it succeeds without data, the word counts as zero and the flag is
  // cleared. At 150 bytes the extra ones are left unread, so the position stops at 140.
  const Case cases[] = {
      {"whole chunk", 140, TestStream::EmptyRead::Fails, vst3::kResultOk, false, 140},
      {"longer stream", 150, TestStream::EmptyRead::Fails, vst3::kResultOk, false, 140},
      {"values only, failing read", 136, TestStream::EmptyRead::Fails, vst3::kResultFalse, true, 136},
      {"values only, succeeding read", 136, TestStream::EmptyRead::Succeeds, vst3::kResultOk, false, 136},
      {"half a bypass word", 138, TestStream::EmptyRead::Fails, vst3::kResultOk, false, 138},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPlug source;
    source.ParamAt(9)->SetPlain(12.5);
    Bytes bytes = Saved(source);
    // Shorter lengths cut the state off; the longer one is padded with non-zero bytes.
    bytes.resize(c.length, 0xEE);

    TestPlug plug;
    plug.SetBypassed(true);
    TestStream stream(bytes, c.emptyRead);
    EXPECT_EQ(PluginState::Restore(plug, &stream), c.result);
    EXPECT_EQ(plug.ParamAt(9)->PlainValue(), 12.5);
    EXPECT_EQ(plug.calls, AllIndices());
    EXPECT_EQ(plug.IsBypassed(), c.bypassedAfter);
    // The editor is redrawn only when the whole restore succeeds, although the values have changed
    // in either case.
    EXPECT_EQ(plug.redraws, c.result == vst3::kResultOk ? 1 : 0);
    EXPECT_EQ(stream.position, c.positionAfter);
  }
}

// Missing bytes keep what the current value had there. Parameter 1 gets seven zero bytes and keeps
// 0x3F as its highest, which makes 2^-15. That lies within 0 to 1, so no limit changes it.
// Parameter 5 would start at byte 40 and gets nothing.
TEST(PluginState, BytesAShortStreamDoesNotDeliverKeepTheCurrentValues) {
  TestPlug plug;
  plug.ParamAt(1)->SetPlain(1.0);  // 00 00 00 00 00 00 F0 3F
  plug.ParamAt(5)->SetPlain(42.0);
  Bytes bytes(15, 0);
  PutDoubleAt(bytes, 0, 1.0);  // parameter 0, then 7 of parameter 1's 8 bytes
  TestStream stream(bytes);
  EXPECT_EQ(PluginState::Restore(plug, &stream), vst3::kResultOk);
  EXPECT_EQ(plug.ParamAt(0)->PlainValue(), 1.0);
  const Bytes mixed = {0, 0, 0, 0, 0, 0, 0, 0x3F};
  double expected = 0.0;
  std::memcpy(&expected, mixed.data(), 8);
  EXPECT_EQ(plug.ParamAt(1)->PlainValue(), expected);
  EXPECT_EQ(plug.ParamAt(5)->PlainValue(), 42.0);
  EXPECT_EQ(plug.calls, AllIndices());
}

// Running out of memory in a handler is reported with its own code and is not swallowed like the
// out_of_range that TestPlug can throw. A failing redraw, which comes after the handlers, becomes
// an internal error.
TEST(PluginState, AFailureDuringRestoreBecomesAResultCodeAndOutOfMemoryKeepsItsOwn) {
  struct Case {
    const char* what;
    int outOfMemoryAt;
    bool redrawThrows;
    vst3::tresult expected;
  };
  const Case cases[] = {
      {"a handler runs out of memory", 5, false, vst3::kOutOfMemory},
      {"the editor's redraw fails", -1, true, vst3::kInternalError},
  };
  for (const Case& c : cases) {
    TestPlug plug;
    plug.outOfMemoryAt = c.outOfMemoryAt;
    plug.redrawThrows = c.redrawThrows;
    TestStream stream(Saved(plug));
    // Starts as success, which neither case expects, so a result that was never assigned fails the
    // comparison.
    vst3::tresult result = vst3::kResultOk;
    EXPECT_NO_THROW(result = PluginState::Restore(plug, &stream)) << c.what;
    EXPECT_EQ(result, c.expected) << c.what;
  }
}

TEST(PluginState, APlugInWithoutParametersRestoresNothing) {
  IPlugConfig config = TestPlug::Config17();
  config.nParams = 0;
  TestPlug plug(config);
  // All bytes are non-zero, so a bypass word read from them would set the flag. The read count of
  // 0 shows that the stream was not touched at all.
  TestStream stream(Bytes(140, 1));
  EXPECT_EQ(PluginState::Restore(plug, &stream), vst3::kResultFalse);
  EXPECT_EQ(stream.reads, 0);
  EXPECT_FALSE(plug.IsBypassed());
}

}  // namespace
