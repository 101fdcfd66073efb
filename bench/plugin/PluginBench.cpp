#include "adapters/vst3/PluginState.h"
#include "bench/common/FusedLoopFromPlugin.h"
#include "framework/ByteChunk.h"
#include "plugin/FendleStereoCompressor.h"
#include "tests/common/DrumLikeSignal.h"
#include "tools/vst3host/MemoryStream.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using P = FendleStereoCompressor;

constexpr std::int64_t kSignalFrames = 44100;

// Walks through a one-second stereo signal block by block, wrapping around.
class BlockFeed {
public:
  explicit BlockFeed(std::vector<double> channelMajor) : signal(std::move(channelMajor)), out(2 * kSignalFrames) {}

  template <typename Fn>
  void Next(std::int64_t frames, Fn&& process) {
    if (position + frames > kSignalFrames) {
      position = 0;
    }
    double* inputs[2] = {signal.data() + position, signal.data() + kSignalFrames + position};
    double* outputs[2] = {out.data() + position, out.data() + kSignalFrames + position};
    process(inputs, outputs, frames);
    position += frames;
  }

private:
  std::vector<double> signal;
  std::vector<double> out;
  std::int64_t position = 0;
};

std::vector<double> Drums() {
  return FendleTest::drum_like_signal(kSignalFrames, 2, 1, FendleTest::SampleLayout::channel_major, 11025, 2000.0);
}

std::vector<double> Constant(double value) { return std::vector<double>(2 * kSignalFrames, value); }

void SetFrameCounters(benchmark::State& state, std::int64_t frames) {
  state.SetItemsProcessed(state.iterations() * frames);
  // Seconds per stereo frame.
  state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations() * frames),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The whole graph with the default settings of an initialised instance, as
// the framework calls it: one block, plug-in mutex held.
void RunPlugin(benchmark::State& state, std::vector<double> signal) {
  const int frames = static_cast<int>(state.range(0));
  auto plug = std::make_unique<P>(IPlugInstanceInfo{});
  plug->RestorePreset(0);
  BlockFeed feed(std::move(signal));
  for (auto _ : state) {
    feed.Next(frames, [&](double** in, double** out, std::int64_t n) {
      std::scoped_lock lock(plug->Mutex());
      plug->ProcessDoubles(in, out, static_cast<int>(n));
    });
    benchmark::ClobberMemory();
  }
  SetFrameCounters(state, frames);
}

void BM_PluginProcessDoubles(benchmark::State& state) { RunPlugin(state, Drums()); }
void BM_PluginProcessSilence(benchmark::State& state) { RunPlugin(state, Constant(0.0)); }
// Squares of these are subnormal: shows whether denormals slow the graph.
void BM_PluginProcessTinyValues(benchmark::State& state) { RunPlugin(state, Constant(1e-160)); }

// The same default path as one fused loop per channel, fed the plug-in's own
// gain table and factors: what the graph's passes cost. Not the limit; that is
// the module benchmark's BM_FusedStereoLoop32.
void BM_FusedCompressorLoop(benchmark::State& state) {
  const std::int64_t frames = state.range(0);
  P plug(IPlugInstanceInfo{});
  plug.RestorePreset(0);
  FendleBench::FusedCompressorLoop loop = FendleBench::FusedLoopFromPlugin(plug);
  BlockFeed feed(Drums());
  for (auto _ : state) {
    feed.Next(frames, [&](double** in, double** out, std::int64_t n) { loop.process(in, out, n); });
    benchmark::ClobberMemory();
  }
  SetFrameCounters(state, frames);
}

// A host loading a project: 17 handler calls, four table rebuilds, all
// under the plug-in mutex that the audio thread waits for meanwhile.
void BM_RestoreState(benchmark::State& state) {
  P plug(IPlugInstanceInfo{});
  plug.RestorePreset(0);
  const double values[17] = {1, 1, 1, 0, 3, 80, -18, 6, -1, 4, 25, 40, -30, 12, -3.5, 8, 0.8};
  std::vector<std::uint8_t> chunk(140, 0);
  for (int i = 0; i < 17; ++i) {
    ByteChunk one;
    one.PutDouble(values[i]);
    std::memcpy(chunk.data() + 8 * i, one.Data(), 8);
  }
  for (auto _ : state) {
    vst3host::MemoryStream stream(chunk);
    benchmark::DoNotOptimize(PluginState::Restore(plug, &stream));
  }
}

// Graph, parameters and both gain tables; no editor.
void BM_ConstructInstance(benchmark::State& state) {
  for (auto _ : state) {
    auto plug = std::make_unique<P>(IPlugInstanceInfo{});
    benchmark::DoNotOptimize(plug.get());
  }
}

}  // namespace

BENCHMARK(BM_PluginProcessDoubles)->Arg(64)->Arg(512);
BENCHMARK(BM_FusedCompressorLoop)->Arg(64)->Arg(512);
BENCHMARK(BM_PluginProcessSilence)->Arg(512);
BENCHMARK(BM_PluginProcessTinyValues)->Arg(512);
BENCHMARK(BM_RestoreState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConstructInstance)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
