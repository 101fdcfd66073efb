// The LV2 bundle's run call beside the VST3 module's process call
// (BM_ModuleProcess32 in this binary): the same drum feed, default settings,
// 32-bit samples in and out.
#include "bench/module/FloatFeed.h"
#include "bench/module/Lv2Track.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Lv2Run32(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  FendleBench::Lv2Track track(frames);
  FendleBench::FloatFeed feed;
  float* in[2];
  float* out[2];
  for (auto _ : state) {
    feed.Next(frames, in, out);
    track.Run(in, out, frames);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * frames);
  state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations() * frames),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A control input that changes every run, as host automation of the ratio
// reaches the plug-in (BM_ModuleProcessRatioAutomated for the VST3 module).
void BM_Lv2RunRatioAutomated(benchmark::State& state) {
  const int frames = 64;
  FendleBench::Lv2Track track(frames);
  FendleBench::FloatFeed feed;
  float& ratio = track.Instance().Param(7);
  float* in[2];
  float* out[2];
  int step = 0;
  for (auto _ : state) {
    ratio = 2.0f + static_cast<float>(step++ % 50);
    feed.Next(frames, in, out);
    track.Run(in, out, frames);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * frames);
}

}  // namespace

BENCHMARK(BM_Lv2Run32)->Arg(1)->Arg(8)->Arg(64)->Arg(512);
BENCHMARK(BM_Lv2RunRatioAutomated);
