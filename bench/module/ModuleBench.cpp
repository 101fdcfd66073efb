#include "bench/common/DrumLikeSignal.h"
#include "bench/common/FusedLoopFromPlugin.h"
#include "host/vst3/IAudioProcessor.h"
#include "host/vst3/IComponent.h"
#include "plugin/FendleStereoCompressor.h"
#include "tools/vst3host/HostApplication.h"
#include "tools/vst3host/InterfacePtr.h"
#include "tools/vst3host/ParameterChanges.h"
#include "tools/vst3host/VstModule.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace vst3;

constexpr std::int64_t kSignalFrames = 44100;
constexpr unsigned char kClassId[16] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F,
                                        'Q',  'o',  'r',  'v',  'k',  'o',  'o',  '2'};

vst3host::VstModule& Module() {
  static vst3host::VstModule module(FENDLE_BUNDLE_PATH);
  return module;
}

// One second of the drum-like signal as 32-bit host samples, walked block by
// block and wrapped around.
class FloatFeed {
public:
  FloatFeed() : in(2 * kSignalFrames), out(2 * kSignalFrames) {
    const std::vector<double> signal = FendleBench::drum_like_signal(kSignalFrames, 2);
    std::transform(signal.begin(), signal.end(), in.begin(), [](double v) { return static_cast<float>(v); });
  }
  void Next(std::int64_t frames, float** inputs, float** outputs) {
    if (position + frames > kSignalFrames) position = 0;
    for (int c = 0; c < 2; ++c) {
      inputs[c] = in.data() + c * kSignalFrames + position;
      outputs[c] = out.data() + c * kSignalFrames + position;
    }
    position += frames;
  }

private:
  std::vector<float> in;
  std::vector<float> out;
  std::int64_t position = 0;
};

// An instance from the loaded module, started as a host starts it.
class ModuleInstance {
public:
  explicit ModuleInstance(int maxBlock) {
    void* obj = nullptr;
    Module().Factory()->createInstance(reinterpret_cast<const char*>(kClassId), IComponent::iid.data(), &obj);
    component = vst3host::InterfacePtr<IComponent>::Adopt(static_cast<IComponent*>(obj));
    if (!component || component->initialize(&context) != kResultOk) throw std::runtime_error("no instance");
    processor = vst3host::QueryInterface<IAudioProcessor>(component.Get());
    SpeakerArrangement in = SpeakerArr::kStereo;
    SpeakerArrangement out = SpeakerArr::kStereo;
    ProcessSetup setup{kRealtime, kSample32, maxBlock, 44100.0};
    if (!processor || processor->setBusArrangements(&in, 1, &out, 1) != kResultTrue ||
        processor->setupProcessing(setup) != kResultOk || component->setActive(1) != kResultOk ||
        processor->setProcessing(1) != kResultOk)
      throw std::runtime_error("instance refused the set-up");
  }
  ~ModuleInstance() {
    processor->setProcessing(0);
    component->setActive(0);
    processor.Reset();
    component->terminate();
  }

  tresult Process(float** inputs, float** outputs, int frames, IParameterChanges* changes) {
    AudioBusBuffers inBus{};
    AudioBusBuffers outBus{};
    inBus.numChannels = 2;
    inBus.channelBuffers32 = inputs;
    outBus.numChannels = 2;
    outBus.channelBuffers32 = outputs;
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;
    return processor->process(data);
  }

private:
  vst3host::HostApplication context;
  vst3host::InterfacePtr<IComponent> component;
  vst3host::InterfacePtr<IAudioProcessor> processor;
};

void SetFrameCounters(benchmark::State& state, std::int64_t frames) {
  state.SetItemsProcessed(state.iterations() * frames);
  // Time per stereo frame (the inverted rate prints in ns).
  state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations() * frames),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The whole process call of the module: 32-bit stereo, default settings, an
// empty parameter-change list as hosts send it.
void BM_ModuleProcess32(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  ModuleInstance instance(frames);
  FloatFeed feed;
  vst3host::ParameterChanges changes;
  float* in[2];
  float* out[2];
  for (auto _ : state) {
    feed.Next(frames, in, out);
    benchmark::DoNotOptimize(instance.Process(in, out, frames, &changes));
    benchmark::ClobberMemory();
  }
  SetFrameCounters(state, frames);
}

// The baseline with the same float conversion as the adapter: 32-bit samples
// into 64-bit buffers, the fused loop, and back.
void BM_FusedLoopWithFloatConversion(benchmark::State& state) {
  const std::int64_t frames = state.range(0);
  FendleStereoCompressor plug(IPlugInstanceInfo{});
  plug.RestorePreset(0);
  FendleBench::FusedCompressorLoop loop = FendleBench::FusedLoopFromPlugin(plug);
  std::vector<double> buffers(4 * static_cast<std::size_t>(frames));
  double* dIn[2] = {buffers.data(), buffers.data() + frames};
  double* dOut[2] = {buffers.data() + 2 * frames, buffers.data() + 3 * frames};
  FloatFeed feed;
  float* in[2];
  float* out[2];
  for (auto _ : state) {
    feed.Next(frames, in, out);
    for (int c = 0; c < 2; ++c) std::copy_n(in[c], frames, dIn[c]);
    loop.process(dIn, dOut, frames);
    for (int c = 0; c < 2; ++c)
      for (std::int64_t i = 0; i < frames; ++i) out[c][i] = static_cast<float>(dOut[c][i]);
    benchmark::ClobberMemory();
  }
  SetFrameCounters(state, frames);
}

// "Ratio ch1" automated in every 64-frame block, so every call rebuilds a
// gain table. Reports the slowest and the median call against the block's
// real-time budget at 44.1 kHz.
void BM_ModuleProcessRatioAutomated(benchmark::State& state) {
  constexpr int kFrames = 64;
  ModuleInstance instance(kFrames);
  FloatFeed feed;
  vst3host::ParameterChanges changes;
  std::vector<double> seconds;
  seconds.reserve(1 << 20);
  float* in[2];
  float* out[2];
  int block = 0;
  for (auto _ : state) {
    feed.Next(kFrames, in, out);
    changes.Clear();
    changes.Add(7, 0, 0.05 + 0.9 * static_cast<double>(block++ % 97) / 96.0);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(instance.Process(in, out, kFrames, &changes));
    const auto stop = std::chrono::steady_clock::now();
    if (seconds.size() < seconds.capacity()) seconds.push_back(std::chrono::duration<double>(stop - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  if (!seconds.empty()) {
    state.counters["worst_us"] = seconds.back() * 1e6;
    state.counters["median_us"] = seconds[seconds.size() / 2] * 1e6;
    state.counters["budget_us"] = kFrames / 44100.0 * 1e6;
  }
  SetFrameCounters(state, kFrames);
}

}  // namespace

BENCHMARK(BM_ModuleProcess32)->Arg(64)->Arg(512);
BENCHMARK(BM_FusedLoopWithFloatConversion)->Arg(64)->Arg(512);
BENCHMARK(BM_ModuleProcessRatioAutomated);

BENCHMARK_MAIN();
