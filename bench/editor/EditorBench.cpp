// The editor's drawing and the cost of an editor at construction.
//   FullRedraw/100: every pixel of the 645 x 200 editor, its meters showing 12 dB
//   (target: at most 2 ms);
//   FullRedraw/200: the same at 2x, 1290 x 400 from the 2x artwork;
//   BackgroundCopyFloor/100, /200: copying the panel of that scale alone,
//   the least a full redraw at the scale does.
//   RefreshUnchanged: a refresh with nothing changed; "pixels" must be 0.
//   RefreshOneKnob: a refresh after the host moved one knob.
//   RefreshOneMeter: a refresh that redraws one meter (its reading, its
//   ballistics, the panel under it and its bar); "pixels" its area.
//   Construct: an instance with its editor; BuildEditorAlone: the editor part
//   of it, so construction without the editor is the difference. "decodes"
//   counts PNG decodes in the process: 4, whatever the number of instances.
#include "graphics/ArtworkScale.h"
#include "graphics/BitmapCache.h"
#include "graphics/IControl.h"
#include "graphics/IGraphics.h"
#include "plugin/CompressorEditor.h"
#include "plugin/FendleStereoCompressor.h"
#include "plugin/resources/PluginImages.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using P = FendleStereoCompressor;

struct Edited {
  Edited() {
    plug.RestorePreset(0);
    for (int meter : {P::kReduction1, P::kReduction2}) plug.MeterAt(meter)->Publish(12.0);
    gui = plug.GetGUI();
    gui->DrawAll();
  }
  P plug{IPlugInstanceInfo{}};
  IGraphics* gui = nullptr;
};

float Scale(const benchmark::State& state) { return static_cast<float>(state.range(0)) / 100.0f; }

void FullRedraw(benchmark::State& state) {
  Edited e;
  e.gui->SetScale(Scale(state));
  e.gui->DrawAll();
  for (auto _ : state) {
    e.gui->DrawAll();
    benchmark::DoNotOptimize(e.gui->Pixels()[0]);
  }
}
BENCHMARK(FullRedraw)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

void BackgroundCopyFloor(benchmark::State& state) {
  Edited e;
  e.gui->SetScale(Scale(state));
  e.gui->DrawAll();  // decodes the artwork of the scale
  const int percent = static_cast<int>(state.range(0));
  const BitmapImage* panel =
      BitmapCache::Instance().Find(ArtworkScale::ResourceId(CompressorEditor::kBackgroundId, percent));
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(panel->Width() * panel->Height()));
  for (auto _ : state) {
    std::memcpy(frame.data(), panel->Pixels(), frame.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BackgroundCopyFloor)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

void RefreshUnchanged(benchmark::State& state) {
  Edited e;
  long pixels = 0;
  for (auto _ : state) {
    const IRECT r = e.gui->Refresh();
    pixels += static_cast<long>(r.W()) * r.H();
  }
  state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(RefreshUnchanged)->Unit(benchmark::kMicrosecond);

void RefreshOneKnob(benchmark::State& state) {
  Edited e;
  long pixels = 0;
  int i = 0;
  for (auto _ : state) {
    e.plug.SetControlFromPlug(P::kAttack1, (i++ % 2) ? 0.25 : 0.75);
    const IRECT r = e.gui->Refresh();
    pixels += static_cast<long>(r.W()) * r.H();
  }
  state.counters["pixels"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(RefreshOneKnob)->Unit(benchmark::kMicrosecond);

void RefreshOneMeter(benchmark::State& state) {
  Edited e;
  IControl* meter = e.gui->GetControl(e.gui->NControls() - 2);
  long pixels = 0;
  for (auto _ : state) {
    e.plug.MeterAt(P::kReduction1)->Publish(12.0);
    meter->SetDirty(false);
    const IRECT r = e.gui->Refresh();
    pixels += static_cast<long>(r.W()) * r.H();
  }
  state.counters["pixels"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(RefreshOneMeter)->Unit(benchmark::kMicrosecond);

void Construct(benchmark::State& state) {
  for (auto _ : state) {
    auto plug = std::make_unique<P>(IPlugInstanceInfo{});
    benchmark::DoNotOptimize(plug.get());
  }
  state.counters["decodes"] = BitmapCache::Instance().DecodeCount();
}
BENCHMARK(Construct)->Unit(benchmark::kMicrosecond);

void BuildEditorAlone(benchmark::State& state) {
  P plug{IPlugInstanceInfo{}};
  IControl* channel2[CompressorEditor::kNumChannel2Controls] = {};
  const PluginImages images;
  PluginMeter* const reductions[P::kNumMeters] = {plug.MeterAt(P::kReduction1), plug.MeterAt(P::kReduction2)};
  for (auto _ : state) {
    std::unique_ptr<IGraphics> gui(CompressorEditor::Build(plug, images, reductions, channel2));
    benchmark::DoNotOptimize(gui.get());
  }
  state.counters["decodes"] = BitmapCache::Instance().DecodeCount();
}
BENCHMARK(BuildEditorAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
