#include "bench/common/FusedLoopFromPlugin.h"
#include "bench/common/FusedStereoLoop.h"
#include "bench/common/FusedStereoLoopAvx2.h"
#include "bench/common/FusedStereoLoopPerFrame.h"
#include "bench/module/FloatFeed.h"
#include "bench/module/ModuleInstance.h"
#include "plugin/FendleStereoCompressor.h"
#include "tools/vst3host/HostApplication.h"
#include "tools/vst3host/InterfacePtr.h"
#include "tools/vst3host/MemoryStream.h"
#include "tools/vst3host/ParameterChanges.h"
#include "vst3/IAudioProcessor.h"
#include "vst3/IComponent.h"
#include "vst3/IEditController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace vst3;

using FendleBench::FloatFeed;
using FendleBench::ModuleInstance;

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

// This thread's processor time: unlike the wall clock, it does not count
// the time the shared machine gave to other processes during a call.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Slowest and median of the timed calls against the real-time budget of a
// 64-frame block at 44.1 kHz, by the wall clock and by processor time.
void SetCallCounters(benchmark::State& state, std::vector<double>& seconds, std::vector<double>& cpu, int frames) {
  std::sort(seconds.begin(), seconds.end());
  std::sort(cpu.begin(), cpu.end());
  if (!seconds.empty()) {
    const double budget = frames / 44100.0;
    state.counters["budget_us"] = budget * 1e6;
    state.counters["worst_pct"] = 100.0 * seconds.back() / budget;
    state.counters["median_pct"] = 100.0 * seconds[seconds.size() / 2] / budget;
    state.counters["worst_cpu_pct"] = 100.0 * cpu.back() / budget;
    state.counters["median_cpu_pct"] = 100.0 * cpu[cpu.size() / 2] / budget;
  }
}

// Parameters given a new value in every 64-frame block, every `every`
// blocks, as automation lanes deliver them: each call applies the changes
// and processes the block.
void RunAutomated(benchmark::State& state, std::vector<ParamID> ids, int every) {
  constexpr int kFrames = 64;
  ModuleInstance instance(kFrames);
  FloatFeed feed;
  vst3host::ParameterChanges changes;
  std::vector<double> seconds;
  std::vector<double> cpu;
  seconds.reserve(1 << 20);
  cpu.reserve(1 << 20);
  float* in[2];
  float* out[2];
  int block = 0;
  for (auto _ : state) {
    feed.Next(kFrames, in, out);
    changes.Clear();
    if (block % every == 0) {
      for (std::size_t k = 0; k < ids.size(); ++k) {
        changes.Add(ids[k], 0, 0.05 + 0.9 * static_cast<double>((block + 31 * k) % 97) / 96.0);
      }
    }
    ++block;
    const double cpuStart = ThreadSeconds();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(instance.Process(in, out, kFrames, &changes));
    const auto stop = std::chrono::steady_clock::now();
    const double cpuStop = ThreadSeconds();
    if (seconds.size() < seconds.capacity()) {
      seconds.push_back(std::chrono::duration<double>(stop - start).count());
      cpu.push_back(cpuStop - cpuStart);
    }
  }
  SetCallCounters(state, seconds, cpu, kFrames);
  SetFrameCounters(state, kFrames);
}

// "Ratio ch1" in every block.
void BM_ModuleProcessRatioAutomated(benchmark::State& state) { RunAutomated(state, {7}, 1); }
// Ratio and softness of both channels in every block: four curve changes a block.
void BM_ModuleProcessCurvesAutomated(benchmark::State& state) { RunAutomated(state, {7, 8, 13, 14}, 1); }
// The same four every eighth block.
void BM_ModuleProcessCurvesAutomatedEvery8(benchmark::State& state) { RunAutomated(state, {7, 8, 13, 14}, 8); }

// A fused loop set up with the plug-in's default tables and factors, and
// checked against the loaded module's own output for 200 blocks before it is
// timed: a baseline that does not give the plug-in's samples bit for bit is
// not doing the same work.
template <class Loop>
void RunFusedLoop32(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  FendleStereoCompressor plug(IPlugInstanceInfo{});
  plug.RestorePreset(0);
  const FendleBench::FusedCompressorLoop settings = FendleBench::FusedLoopFromPlugin(plug);
  Loop loop;
  for (int c = 0; c < 2; ++c) loop.channels[c] = settings.channels[c];
  loop.dry_wet = settings.dry_wet;
  loop.reset();
  {
    ModuleInstance instance(frames);
    FloatFeed feed;
    vst3host::ParameterChanges changes;
    std::vector<float> mine(2 * static_cast<std::size_t>(frames));
    float* own[2] = {mine.data(), mine.data() + frames};
    float* in[2];
    float* out[2];
    for (int block = 0; block < 200; ++block) {
      feed.Next(frames, in, out);
      instance.Process(in, out, frames, &changes);
      loop.process(in, own, frames);
      for (int c = 0; c < 2; ++c) {
        if (std::memcmp(out[c], own[c], sizeof(float) * static_cast<std::size_t>(frames)) != 0) {
          state.SkipWithError("the baseline does not give the module's output");
          return;
        }
      }
    }
  }
  loop.reset();
  FloatFeed feed;
  float* in[2];
  float* out[2];
  for (auto _ : state) {
    feed.Next(frames, in, out);
    loop.process(in, out, frames);
    benchmark::ClobberMemory();
  }
  SetFrameCounters(state, frames);
}

// The baseline of the 32-bit process call: both channels in one pass, in
// strips organised for the machine (see FusedStereoLoop).
void BM_FusedStereoLoop32(benchmark::State& state) { RunFusedLoop32<FendleBench::FusedStereoLoop>(state); }

#if defined(FENDLE_BENCH_AVX2_BASELINE)
// Its AVX2 build: the plug-in's kernels use AVX2 where the processor has it,
// so its process call is compared with the faster of the two.
void BM_FusedStereoLoop32Avx2(benchmark::State& state) {
  if (!FendleBench::FusedStereoLoopAvx2::Available()) {
    state.SkipWithError("this processor has no AVX2");
    return;
  }
  RunFusedLoop32<FendleBench::FusedStereoLoopAvx2>(state);
}
#endif

// The same arithmetic frame by frame, each lookup on the path into its
// smoother step: what the organisation alone is worth.
void BM_FusedStereoLoopPerFrame32(benchmark::State& state) {
  RunFusedLoop32<FendleBench::FusedStereoLoopPerFrame>(state);
}

// The answers to a host that misbehaves, one round of each per iteration:
// set-ups with a rate of NaN, 0 frames and an unknown sample size, a block
// before any set-up, with a negative count and without input buses, a
// state stream that ends early and a value text that is not a number.
void BM_ModuleHostileCalls(benchmark::State& state) {
  void* obj = nullptr;
  FendleBench::LoadedModule().Factory()->createInstance(FendleBench::CompressorClassId(), IComponent::iid.data(), &obj);
  auto component = vst3host::InterfacePtr<IComponent>::Adopt(static_cast<IComponent*>(obj));
  vst3host::HostApplication context;
  component->initialize(&context);
  auto processor = vst3host::QueryInterface<IAudioProcessor>(component.Get());
  auto controller = vst3host::QueryInterface<IEditController>(component.Get());
  const std::vector<std::uint8_t> shortState(40, 0);
  TChar text[] = {u'x', u'y', 0};
  float left[64] = {}, right[64] = {};
  float* channels[2] = {left, right};
  AudioBusBuffers bus{};
  bus.numChannels = 2;
  bus.channelBuffers32 = channels;
  for (auto _ : state) {
    ProcessSetup nan{kRealtime, kSample32, 64, std::numeric_limits<double>::quiet_NaN()};
    ProcessSetup noFrames{kRealtime, kSample32, 0, 44100.0};
    ProcessSetup badSize{kRealtime, 7, 64, 44100.0};
    benchmark::DoNotOptimize(processor->setupProcessing(&nan));
    benchmark::DoNotOptimize(processor->setupProcessing(&noFrames));
    benchmark::DoNotOptimize(processor->setupProcessing(&badSize));
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = 64;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &bus;
    data.outputs = &bus;
    benchmark::DoNotOptimize(processor->process(&data));  // not set up
    data.numSamples = -5;
    benchmark::DoNotOptimize(processor->process(&data));
    data.numSamples = 64;
    data.inputs = nullptr;
    benchmark::DoNotOptimize(processor->process(&data));
    vst3host::MemoryStream stream(shortState);
    benchmark::DoNotOptimize(controller->setControllerState(&stream));
    ParamValue value = 0;
    benchmark::DoNotOptimize(controller->getParamValueByString(7, text, &value));
  }
  processor.Reset();
  controller.Reset();
  component->terminate();
}

// A valid set-up that alternates between two rates, so that every call
// re-rates the graph and sizes its buffers for the block.
void BM_ModuleSetupProcessing(benchmark::State& state) {
  ModuleInstance instance(512);
  bool high = false;
  for (auto _ : state) {
    ProcessSetup setup{kRealtime, kSample32, 512, high ? 48000.0 : 44100.0};
    high = !high;
    benchmark::DoNotOptimize(instance.Processor()->setupProcessing(&setup));
  }
}

}  // namespace

// 1 and 8 frames: the cost of a call that is not per frame (the adapter, the
// graph's pass) dominates.
BENCHMARK(BM_ModuleProcess32)->Arg(1)->Arg(8)->Arg(64)->Arg(512);
BENCHMARK(BM_FusedLoopWithFloatConversion)->Arg(64)->Arg(512);
BENCHMARK(BM_FusedStereoLoop32)->Arg(64)->Arg(512);
#if defined(FENDLE_BENCH_AVX2_BASELINE)
BENCHMARK(BM_FusedStereoLoop32Avx2)->Arg(64)->Arg(512);
#endif
BENCHMARK(BM_FusedStereoLoopPerFrame32)->Arg(64)->Arg(512);
BENCHMARK(BM_ModuleProcessRatioAutomated);
BENCHMARK(BM_ModuleProcessCurvesAutomated);
BENCHMARK(BM_ModuleProcessCurvesAutomatedEvery8);
BENCHMARK(BM_ModuleHostileCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModuleSetupProcessing)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
