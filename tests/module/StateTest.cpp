#include "tests/ardour/ArdourSessionFile.h"
#include "tests/common/GoldenClassId.h"
#include "tests/common/GoldenStateChunk.h"
#include "tests/common/StateBytes.h"
#include "tests/module/PluginHost.h"

#include "tools/vst3host/MemoryStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace moduletest;
using namespace vst3;

namespace {

using Chunk = GoldenStateChunk;

// A host stream that fails every call: the plug-in must answer, not crash.
class BrokenStream final : public IBStream {
public:
  tresult PLUGIN_API queryInterface(const TUID, void** obj) override {
    if (obj) *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return 1; }
  uint32 PLUGIN_API release() override { return 1; }
  tresult PLUGIN_API read(void*, int32, int32* numBytesRead) override {
    if (numBytesRead) *numBytesRead = 0;
    return kInternalError;
  }
  tresult PLUGIN_API write(void*, int32, int32* numBytesWritten) override {
    if (numBytesWritten) *numBytesWritten = 0;
    return kInternalError;
  }
  tresult PLUGIN_API seek(int64, int32, int64*) override { return kInternalError; }
  tresult PLUGIN_API tell(int64*) override { return kInternalError; }
};

}  // namespace

TEST(State, DefaultInstanceSavesTheDocumentedChunk) {
  PluginHost host;
  ASSERT_TRUE(host.Ready());
  vst3host::MemoryStream stream;
  ASSERT_EQ(host.controller->getControllerState(&stream), kResultOk);
  EXPECT_EQ(stream.Bytes(), Chunk::Defaults());
}

TEST(State, ChunkRestoresValuesLimitsThemAndCarriesTheBypassFlag) {
  PluginHost host;
  ASSERT_TRUE(host.Ready());
  std::vector<std::uint8_t> chunk = Chunk::Defaults();
  PutDoubleAt(chunk, Chunk::ValueOffset(4), 150.0);  // attack ch1, above its range
  PutDoubleAt(chunk, Chunk::ValueOffset(6), -50.0);  // threshold ch1, below its range
  PutDoubleAt(chunk, Chunk::ValueOffset(7), 25.0);   // ratio ch1
  PutDoubleAt(chunk, Chunk::ValueOffset(0), 0.7);    // a switch, stored unrounded
  chunk[Chunk::kBypassOffset] = 2;
  vst3host::MemoryStream in(chunk);
  ASSERT_EQ(host.controller->setControllerState(&in), kResultOk);
  EXPECT_DOUBLE_EQ(host.Plain(4), 100.0);
  EXPECT_DOUBLE_EQ(host.Plain(6), -40.0);
  EXPECT_DOUBLE_EQ(host.Plain(7), 25.0);
  EXPECT_DOUBLE_EQ(host.controller->getParamNormalized(kBypassId), 1.0);

  vst3host::MemoryStream out;
  ASSERT_EQ(host.controller->getControllerState(&out), kResultOk);
  std::vector<std::uint8_t> expected = chunk;
  PutDoubleAt(expected, Chunk::ValueOffset(4), 100.0);
  PutDoubleAt(expected, Chunk::ValueOffset(6), -40.0);
  expected[Chunk::kBypassOffset] = 1;
  EXPECT_EQ(out.Bytes(), expected);

  // A second instance given that chunk ends up in the same state.
  PluginHost other;
  ASSERT_TRUE(other.Ready());
  vst3host::MemoryStream again(out.Bytes());
  ASSERT_EQ(other.controller->setControllerState(&again), kResultOk);
  vst3host::MemoryStream copy;
  ASSERT_EQ(other.controller->getControllerState(&copy), kResultOk);
  EXPECT_EQ(copy.Bytes(), out.Bytes());
}

TEST(State, MissingAndBrokenStreamsAreAnsweredSafely) {
  PluginHost host;
  ASSERT_TRUE(host.Ready());
  EXPECT_EQ(host.controller->getControllerState(nullptr), kInvalidArgument);
  EXPECT_EQ(host.controller->setControllerState(nullptr), kInvalidArgument);

  BrokenStream broken;
  // Nothing delivered: every value keeps its current bytes, the bypass read fails.
  EXPECT_EQ(host.controller->setControllerState(&broken), kResultFalse);
  host.controller->getControllerState(&broken);
  vst3host::MemoryStream saved;
  ASSERT_EQ(host.controller->getControllerState(&saved), kResultOk);
  EXPECT_EQ(saved.Bytes(), Chunk::Defaults());

  // A short chunk: the values present are restored, the rest kept.
  std::vector<std::uint8_t> shortChunk = Chunk::Defaults();
  shortChunk.resize(Chunk::ValueOffset(5));  // up to attack ch1
  PutDoubleAt(shortChunk, Chunk::ValueOffset(4), 50.0);
  vst3host::MemoryStream shortStream(shortChunk);
  EXPECT_EQ(host.controller->setControllerState(&shortStream), kResultOk);
  EXPECT_DOUBLE_EQ(host.Plain(4), 50.0);
  EXPECT_DOUBLE_EQ(host.Plain(5), 10.0);
}

// The state Ardour keeps in its session file: a project saved with today's
// build (tests/ardour/golden) restores the values it was saved with, and
// saves them again to the byte. Projects depend on this layout.
TEST(State, TheStateArdourKeptInASessionOfTodayRestoresItsValues) {
  std::ifstream file(FENDLE_ARDOUR_GOLDEN_SESSION, std::ios::binary);
  const std::string xml{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const auto state = ArdourSessionFile::ControllerState(xml, kGoldenClassIdHex);
  ASSERT_TRUE(state) << "no compressor state in " << FENDLE_ARDOUR_GOLDEN_SESSION;
  ASSERT_EQ(state->size(), Chunk::kBytes);

  PluginHost host;
  ASSERT_TRUE(host.Ready());
  vst3host::MemoryStream in(*state);
  ASSERT_EQ(host.controller->setControllerState(&in), kResultOk);
  // Ardour set them in single precision through their normalised values.
  const double expected[17] = {1,
                               1,
                               1,
                               0,
                               3.6999999330429745,
                               83.40000146455094,
                               -27.30000029676134,
                               6.999999814506918,
                               -1.299999797461112,
                               4.5999995868342936,
                               42.09999877080581,
                               2.9000000300092523,
                               -11.800001212411644,
                               13.000000536264718,
                               -3.400000058427107,
                               17.199999209244652,
                               0.30000001192092896};
  for (ParamID id = 0; id < 17; ++id) {
    EXPECT_NEAR(host.Plain(id), expected[id], 1e-12 * std::max(1.0, std::abs(expected[id]))) << id;
  }
  EXPECT_EQ(host.controller->getParamNormalized(kBypassId), 0.0);
  vst3host::MemoryStream out;
  ASSERT_EQ(host.controller->getControllerState(&out), kResultOk);
  EXPECT_EQ(out.Bytes(), *state);
}
