// The LV2 form of BM_Instances32 (this binary): N instances of the bundle,
// loaded through lilv, run one after another every period, each on its own
// track's signal. ns_per_frame is the time per frame and instance. (The
// memory per instance is the VST3 benchmark's alone: it needs a fresh process
// per session, which a figure taken after other sessions here is not.)
// Beside it the same session of a peer compressor installed on the machine.
#include "bench/module/FloatFeed.h"
#include "bench/module/Lv2PeerTrack.h"
#include "bench/module/Lv2Track.h"
#include "bench/module/TimePeriods.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

template <class Track, class... TrackArgs>
void RunLv2Session(benchmark::State& state, const TrackArgs&... trackArgs) {
  const int instances = static_cast<int>(state.range(0));
  const int frames = static_cast<int>(state.range(1));
  std::vector<FendleBench::FloatFeed> feeds;
  std::vector<std::unique_ptr<Track>> tracks;
  for (int i = 0; i < instances; ++i) feeds.emplace_back(11025, static_cast<unsigned>(i + 1));
  float* in[2];
  float* out[2];
  auto period = [&] {
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      feeds[i].Next(frames, in, out);
      tracks[i]->Run(in, out, frames);
    }
  };
  while (static_cast<int>(tracks.size()) < instances) tracks.push_back(std::make_unique<Track>(trackArgs..., frames));
  FendleBench::TimePeriods(state, instances, frames, period);
}

void BM_Lv2Instances32(benchmark::State& state) { RunLv2Session<FendleBench::Lv2Track>(state); }

// FENDLE_BENCH_LV2_PEER names the peer by URI; by default Ardour's stereo
// compressor, which comes with Ardour.
void BM_Lv2PeerInstances32(benchmark::State& state) {
  const char* chosen = std::getenv("FENDLE_BENCH_LV2_PEER");
  const std::string uri = chosen != nullptr && *chosen != '\0' ? chosen : "urn:ardour:a-comp#stereo";
  try {
    RunLv2Session<FendleBench::Lv2PeerTrack>(state, uri);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

}  // namespace

BENCHMARK(BM_Lv2Instances32)->ArgsProduct({{1, 16, 64, 256}, {64, 512}})->ArgNames({"instances", "frames"});
BENCHMARK(BM_Lv2PeerInstances32)->ArgsProduct({{1, 16, 64, 256}, {64, 512}})->ArgNames({"instances", "frames"});
