// The built module against the plug-in compiled into this test: the module's
// 64-bit process gives exactly what ProcessDoubles gives, its 32-bit process
// the same within float rounding. The adapter's handler calls are counted on
// an in-process instance.
#include "tests/module/PluginHost.h"

#include "plugin/FendleStereoCompressor.h"
#include "tests/common/StereoProcessData.h"
#include "tools/vst3host/MemoryStream.h"

#include <gtest/gtest.h>

#include <new>
#include <numeric>
#include <stdexcept>

using namespace moduletest;
using namespace vst3;

namespace {

class CountingCompressor : public FendleStereoCompressor {
public:
  CountingCompressor() : FendleStereoCompressor(IPlugInstanceInfo{}) {}
  void ParamChanged(int index) override {
    calls.push_back(index);
    FendleStereoCompressor::ParamChanged(index);
  }
  std::vector<int> calls;
};

// An in-process instance set up as the module is, driven through
// ProcessDoubles directly.
struct Reference {
  explicit Reference(int maxBlock) : plug(new CountingCompressor) {
    plug->initialize(nullptr);
    ProcessSetup setup{kRealtime, kSample64, maxBlock, 44100.0};
    plug->setupProcessing(&setup);
  }
  ~Reference() { static_cast<IComponent*>(plug)->release(); }
  void Process(StereoBuffers<double>& buffers, int frames) {
    plug->ProcessDoubles(buffers.inPtr, buffers.outPtr, frames);
  }
  CountingCompressor* plug;
};

// A plug-in whose callbacks fail on request, as a fault or an exhausted heap
// would make them.
class FailingCompressor : public FendleStereoCompressor {
public:
  enum class Failure { None, Runtime, Allocation };
  FailingCompressor() : FendleStereoCompressor(IPlugInstanceInfo{}) {}
  void ResetProcessing() override {
    Fail();
    FendleStereoCompressor::ResetProcessing();
  }
  void ParamChanged(int index) override {
    Fail();
    FendleStereoCompressor::ParamChanged(index);
  }
  void ProcessDoubles(double** inputs, double** outputs, int nFrames) override {
    FendleStereoCompressor::ProcessDoubles(inputs, outputs, nFrames);
    Fail();
  }
  Failure failure = Failure::None;

private:
  void Fail() const {
    if (failure == Failure::Runtime) throw std::runtime_error("plug-in fault");
    if (failure == Failure::Allocation) throw std::bad_alloc();
  }
};

std::vector<int> AllIndices() {
  std::vector<int> all(17);
  std::iota(all.begin(), all.end(), 0);
  return all;
}

}  // namespace

TEST(InProcess, SixtyFourBitProcessIsExactlyProcessDoubles) {
  PluginHost host;
  ASSERT_TRUE(host.Ready() && host.Start(512, kSample64));
  Reference reference(512);
  StereoBuffers<double> module(512), local(512);
  for (int start = 0; start < 512 * 20; start += 512) {
    FillTestSignal(module, 512, start);
    FillTestSignal(local, 512, start);
    ASSERT_EQ(host.Process(module, 512), kResultOk);
    reference.Process(local, 512);
    ASSERT_EQ(module.out, local.out) << start;
  }
}

TEST(InProcess, ThirtyTwoBitProcessAgreesWithinFloatRounding) {
  PluginHost host;
  ASSERT_TRUE(host.Ready() && host.Start(512, kSample32));
  Reference reference(512);
  StereoBuffers<float> module(512);
  StereoBuffers<double> local(512);
  double worst = 0.0;
  for (int start = 0; start < 512 * 20; start += 512) {
    FillTestSignal(module, 512, start);
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < 512; ++i) local.in[c][i] = module.in[c][i];
    ASSERT_EQ(host.Process(module, 512), kResultOk);
    reference.Process(local, 512);
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < 512; ++i) {
        const double expected = local.out[c][i];
        const double tolerance = std::abs(expected) * 0x1p-24 + 1e-45;
        worst = std::max(worst, std::abs(module.out[c][i] - expected));
        ASSERT_LE(std::abs(module.out[c][i] - expected), tolerance) << c << " " << start + i;
      }
    }
  }
  EXPECT_GT(worst, 0.0);  // the float path really was taken
}

TEST(InProcess, HandlerRunsOncePerQueueAndForAllIndicesOnRestores) {
  Reference ref(64);
  CountingCompressor& plug = *ref.plug;
  vst3host::ParameterChanges changes;
  ProcessData flush{};
  flush.symbolicSampleSize = kSample64;
  flush.inputParameterChanges = &changes;

  struct Case {
    const char* what;
    std::vector<std::pair<ParamID, double>> points;
    std::vector<int> calls;
  } cases[] = {
      {"two points of one queue", {{4, 0.1}, {4, 0.5}}, {4}},
      {"two queues", {{9, 0.5}, {2, 0.0}}, {9, 2}},
      {"bypass", {{kBypassId, 1.0}}, {}},
      {"preset 0.3", {{kPresetId, 0.3}}, AllIndices()},
      {"preset 1.0", {{kPresetId, 1.0}}, {}},
      {"unknown ID", {{1234, 0.5}}, {}},
  };
  for (const Case& c : cases) {
    changes.Clear();
    int32 offset = 0;
    for (const auto& [id, value] : c.points) changes.Add(id, offset++, value);
    plug.calls.clear();
    ASSERT_EQ(plug.process(&flush), kResultOk) << c.what;
    EXPECT_EQ(plug.calls, c.calls) << c.what;
  }
  EXPECT_DOUBLE_EQ(plug.ParamAt(4)->PlainValue(), 10.0);  // the preset restored it

  plug.calls.clear();
  EXPECT_EQ(plug.setParamNormalized(4, 0.5), kResultOk);
  EXPECT_TRUE(plug.calls.empty());

  vst3host::MemoryStream saved;
  ASSERT_EQ(plug.getControllerState(&saved), kResultOk);
  saved.Rewind();
  plug.calls.clear();
  ASSERT_EQ(plug.setControllerState(&saved), kResultOk);
  EXPECT_EQ(plug.calls, AllIndices());
}

TEST(InProcess, ExceptionsBecomeResultCodesAtTheBoundary) {
  using Failure = FailingCompressor::Failure;
  auto* plug = new FailingCompressor;
  ASSERT_EQ(plug->initialize(nullptr), kResultOk);
  ProcessSetup setup{kRealtime, kSample32, 64, 44100.0};
  ASSERT_EQ(plug->setupProcessing(&setup), kResultOk);

  struct Case {
    Failure failure;
    tresult expected;
  } cases[] = {{Failure::Runtime, kInternalError}, {Failure::Allocation, kOutOfMemory}};
  for (const Case& c : cases) {
    plug->failure = c.failure;
    // Processing: the failed block leaves silence, not half-processed audio.
    StereoBuffers<float> buffers(64);
    FillTestSignal(buffers, 64);
    StereoProcessData call(buffers.inPtr, buffers.outPtr, 64);
    EXPECT_EQ(plug->process(&call.data), c.expected);
    for (const auto& channel : buffers.out) EXPECT_EQ(std::count(channel.begin(), channel.end(), 0.0f), 64);

    // Set-up: the failure is reported and the previous rate kept.
    ProcessSetup other{kRealtime, kSample32, 64, 96000.0};
    EXPECT_EQ(plug->setupProcessing(&other), c.expected);
    EXPECT_EQ(plug->SampleRate(), 44100.0);

    // Handler failures inside a restore.
    vst3host::MemoryStream saved;
    plug->failure = Failure::None;
    ASSERT_EQ(plug->getControllerState(&saved), kResultOk);
    saved.Rewind();
    plug->failure = c.failure;
    const tresult restored = plug->setControllerState(&saved);
    if (c.failure == Failure::Allocation) {
      EXPECT_NE(restored, kResultOk);
    }
  }
  plug->failure = Failure::None;
  static_cast<IComponent*>(plug)->release();
}
