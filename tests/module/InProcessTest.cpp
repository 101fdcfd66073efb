// The built module against the plug-in compiled into this test: the module's
// 64-bit process gives exactly what ProcessDoubles gives, its 32-bit process
// the same within float rounding. The adapter's handler calls are counted on
// an in-process instance.
#include "tests/module/PluginHost.h"

#include "plugin/FendleStereoCompressor.h"
#include "tests/common/StereoProcessData.h"
#include "tools/vst3host/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <numeric>
#include <stdexcept>
#include <type_traits>

using namespace moduletest;
using namespace vst3;

namespace {

// Records each index and then lets the plug-in react as usual. Set-up may add calls of its own, so
// clear the list before the step to be counted.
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
    // The failure comes after the real processing, so the outputs already hold audio when the
    // exception is thrown. That gives the later check for silence its meaning.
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

// The parameters 0 to 16 in rising order, which is the order a restore must call the handler in.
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
  // Twenty blocks run without a reset, so the state carried from block to block is compared too.
  // Both sides must get the same start value to have the same input.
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
    // The float input is widened, which is exact, instead of being generated again in double, so
    // both sides work on the same values.
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < 512; ++i) local.in[c][i] = module.in[c][i];
    ASSERT_EQ(host.Process(module, 512), kResultOk);
    reference.Process(local, 512);
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < 512; ++i) {
        const double expected = local.out[c][i];
        // Rounding to float is off by at most half a unit in the last place, or 2^-24 of the
        // value: about 3e-8 for 0.5. The 1e-45 covers results near zero, where floats are denormal
        // and a relative bound is too small.
        const double tolerance = std::abs(expected) * 0x1p-24 + 1e-45;
        worst = std::max(worst, std::abs(module.out[c][i] - expected));
        ASSERT_LE(std::abs(module.out[c][i] - expected), tolerance) << c << " " << start + i;
      }
    }
  }
  EXPECT_GT(worst, 0.0);  // the float path really was taken
}

// What the host gets is exactly ProcessDoubles' output with NaN made silent
// and the rest limited to the host type's finite range, rounded once: block
// lengths that leave every remainder of the adapter's vector steps, and
// samples that overflow through +40 dB, NaN and signed zeros among music.
template <class Sample>
void CheckProcessIsProcessDoublesMadeFinite() {
  constexpr int kMax = 64;
  constexpr double kLargest = std::numeric_limits<Sample>::max();
  using Bits = std::conditional_t<sizeof(Sample) == 4, std::uint32_t, std::uint64_t>;
  PluginHost host;
  ASSERT_TRUE(host.Ready() && host.Start(kMax, sizeof(Sample) == 4 ? kSample32 : kSample64));
  Reference reference(kMax);
  vst3host::ParameterChanges changes;
  // Ratio 1 and +40 dB of make-up on both channels.
  const std::pair<ParamID, double> settings[] = {{7, 0.0}, {9, 1.0}, {13, 0.0}, {15, 1.0}};
  // The host side gets each value through its queue. The reference has no adapter in between, so
  // its value and its handler call are made by hand.
  for (const auto& [id, value] : settings) {
    changes.Add(id, 0, value);
    reference.plug->ParamAt(static_cast<int>(id))->SetNormalized(value);
    reference.plug->ParamChanged(static_cast<int>(id));
  }
  ASSERT_EQ(host.Flush(&changes, sizeof(Sample) == 4 ? kSample32 : kSample64), kResultOk);
  StereoBuffers<Sample> module(kMax);
  StereoBuffers<double> local(kMax);
  int start = 0;
  // Divided by 8 these lengths leave every remainder from 0 to 7, and so every remainder for steps
  // of 2 or 4 as well.
  for (int frames : {61, 1, 2, 3, 64, 5, 6, 7, 33, 4}) {
    FillTestSignal(module, frames, start);
    // Half the largest value times 100, which is +40 dB, is far beyond the range of the type, so
    // the limit has to act. The two samples sit at opposite ends of the block in different
    // channels.
    module.in[0][0] = static_cast<Sample>(kLargest / 2);
    module.in[1][static_cast<std::size_t>(frames - 1)] = static_cast<Sample>(-kLargest / 2);
    // Blocks of one or two frames have no frame 2, so they carry the overflowing samples without
    // these. With three frames the -0.0 at frame 1 still misses the large value at frame 2.
    if (frames > 2) {
      module.in[0][2] = std::numeric_limits<Sample>::quiet_NaN();
      module.in[1][1] = Sample(-0.0);
    }
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < frames; ++i) local.in[c][i] = module.in[c][i];
    ASSERT_EQ(host.Process(module, frames), kResultOk);
    reference.Process(local, frames);
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < frames; ++i) {
        const double v = local.out[c][i];
        // NaN is replaced first because clamp would pass it through. Limiting happens in double,
        // since converting a value outside float's range is undefined.
        const Sample expected = static_cast<Sample>(std::isnan(v) ? 0.0 : std::clamp(v, -kLargest, kLargest));
        const Sample got = module.out[c][i];
        // Comparing bits tells -0.0 from 0.0, which == does not.
        ASSERT_EQ(std::bit_cast<Bits>(got), std::bit_cast<Bits>(expected))
            << sizeof(Sample) * 8 << "-bit, block at " << start << ", channel " << c << ", frame " << i << ": " << got
            << " for " << v;
      }
    }
    start += frames;
  }
}

TEST(InProcess, ProcessIsProcessDoublesMadeFiniteInTheHostsSampleType) {
  CheckProcessIsProcessDoublesMadeFinite<float>();
  CheckProcessIsProcessDoublesMadeFinite<double>();
}

TEST(InProcess, HandlerRunsOncePerQueueAndForAllIndicesOnRestores) {
  Reference ref(64);
  CountingCompressor& plug = *ref.plug;
  vst3host::ParameterChanges changes;
  // The zeroed ProcessData has no samples and no buffers, so process handles the parameters alone.
  ProcessData flush{};
  flush.symbolicSampleSize = kSample64;
  flush.inputParameterChanges = &changes;

  struct Case {
    const char* what;
    std::vector<std::pair<ParamID, double>> points;
    // The expected handler calls stand in queue order, so 9 comes before 2; two points of one ID
    // still make one call.
    std::vector<int> calls;
  } cases[] = {
      {"two points of one queue", {{4, 0.1}, {4, 0.5}}, {4}},
      {"two queues", {{9, 0.5}, {2, 0.0}}, {9, 2}},
      {"bypass", {{kBypassId, 1.0}}, {}},
      {"preset 0.3", {{kPresetId, 0.3}}, AllIndices()},
      {"preset 1.0", {{kPresetId, 1.0}}, {}},
      {"unknown ID", {{1234, 0.5}}, {}},
  };
  // The cases share one instance and build on each other: the first leaves parameter 4 at 0.5, and
  // preset 0.3 must bring back the value checked after the loop. The last two must leave it alone.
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
  // Saving leaves the stream position at the end, so reading must start over.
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
  // Both failures hit the same instance, so the second round also shows that it still works after
  // the first.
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
    // The state is saved with failures off so that the restore is the step that meets the fault.
    plug->failure = Failure::None;
    ASSERT_EQ(plug->getControllerState(&saved), kResultOk);
    saved.Rewind();
    plug->failure = c.failure;
    const tresult restored = plug->setControllerState(&saved);
    // An allocation failure must be reported. For a runtime fault the restore's result is left
    // open; the test asks only that no exception gets out.
    if (c.failure == Failure::Allocation) {
      EXPECT_NE(restored, kResultOk);
    }
  }
  plug->failure = Failure::None;
  static_cast<IComponent*>(plug)->release();
}
