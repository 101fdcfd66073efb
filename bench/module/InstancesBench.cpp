// A session of many instances: a host that runs N instances of the loaded
// module one after another every period, as a DAW runs one insert per track,
// each on its own track's signal. Reports the time per frame and instance,
// and the memory each instance keeps resident.

#include "bench/common/FusedLoopFromPlugin.h"
#include "bench/common/FusedStereoLoop.h"
#include "bench/module/ModuleInstance.h"
#include "bench/module/TimePeriods.h"
#include "tests/common/DrumLikeSignal.h"
#include "tools/vst3host/ParameterChanges.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using FendleBench::ModuleInstance;

// A quarter of a second per track: one drum hit and its tail, long enough
// that no two tracks play the same samples in a period.
constexpr std::int64_t kTrackFrames = 11025;

// One track of the session: its own signal, read a block further every
// period, and the period's output buffer, which the host hands the insert
// every period again (and then mixes, which is not timed).
class Track {
public:
  Track(int frames, unsigned seed)
      : mFrames(frames),
        mSignal(FendleTest::drum_like_signal(kTrackFrames, 2, seed, FendleTest::SampleLayout::channel_major, 11025,
                                             2000.0)),
        mIn(mSignal.size()),
        mOut(2 * static_cast<std::size_t>(frames)) {
    std::transform(mSignal.begin(), mSignal.end(), mIn.begin(), [](double v) { return static_cast<float>(v); });
    mSignal.clear();
    mSignal.shrink_to_fit();
  }

  void Next(float** inputs, float** outputs) {
    if (mPosition + mFrames > kTrackFrames) mPosition = 0;
    for (int c = 0; c < 2; ++c) {
      inputs[c] = mIn.data() + c * kTrackFrames + mPosition;
      outputs[c] = mOut.data() + c * mFrames;
    }
    mPosition += mFrames;
  }

private:
  std::int64_t mFrames;
  std::vector<double> mSignal;
  std::vector<float> mIn;
  std::vector<float> mOut;
  std::int64_t mPosition = 0;
};

class Session {
public:
  Session(int instances, int frames) : mFrames(frames) {
    mTracks.reserve(static_cast<std::size_t>(instances));
    for (int i = 0; i < instances; ++i) mTracks.emplace_back(frames, static_cast<unsigned>(i + 1));
  }

  void AddInstances(int count) {
    for (int i = 0; i < count; ++i) mInstances.push_back(std::make_unique<ModuleInstance>(mFrames));
  }

  // One period: every instance processes its track's next block.
  void Period() {
    EachTrack(mInstances.size(), [this](std::size_t i, float** in, float** out) {
      if (mInstances[i]->Process(in, out, mFrames, &mChanges) != vst3::kResultOk) {
        throw std::runtime_error("an instance refused a block");
      }
    });
  }

  // The same period with each insert replaced by a copy of its input: what
  // the host's own buffers cost a session, whatever the plug-in does.
  void CopyPeriod() {
    EachTrack(mTracks.size(), [this](std::size_t, float** in, float** out) {
      for (int c = 0; c < 2; ++c) std::memcpy(out[c], in[c], sizeof(float) * static_cast<std::size_t>(mFrames));
    });
  }

  // The same period with each insert replaced by a fused baseline loop.
  template <class Loop>
  void FusedPeriod(std::vector<Loop>& loops) {
    EachTrack(mTracks.size(), [&](std::size_t i, float** in, float** out) { loops[i].process(in, out, mFrames); });
  }

  void WarmUp() {
    FendleBench::WarmUpSecond(mFrames, [this] { Period(); });
  }

private:
  // The first `count` tracks' next blocks, each through insert(track, in, out).
  template <class Insert>
  void EachTrack(std::size_t count, Insert&& insert) {
    float* in[2];
    float* out[2];
    for (std::size_t i = 0; i < count; ++i) {
      mTracks[i].Next(in, out);
      insert(i, in, out);
    }
  }

  int mFrames;
  std::vector<Track> mTracks;
  std::vector<std::unique_ptr<ModuleInstance>> mInstances;
  vst3host::ParameterChanges mChanges;
};

struct Footprint {
  std::int64_t bytes = 0;
  std::int64_t faults = 0;
};

Footprint Now() {
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return {static_cast<std::int64_t>(resident) * sysconf(_SC_PAGESIZE), static_cast<std::int64_t>(usage.ru_minflt)};
}

// Run in a process of its own (see Probe): the heap and the module are
// fresh, as in a host that has just loaded a session. The first instance
// also pays for what a process holds once (the module's data, the editor's
// images), so the figure per instance is taken over the instances after it.
int RunProbe(int instances, int frames) {
  Session session(instances + 1, frames);
  const Footprint start = Now();
  session.AddInstances(1);
  session.WarmUp();
  const Footprint first = Now();
  session.AddInstances(instances);
  session.WarmUp();
  const Footprint all = Now();
  std::printf("%lld %lld %lld\n", static_cast<long long>(first.bytes - start.bytes),
              static_cast<long long>(all.bytes - first.bytes), static_cast<long long>(all.faults - first.faults));
  return 0;
}

struct ProbeResult {
  double firstKib = 0;
  double kibPerInstance = 0;
  double faultsPerInstance = 0;
};

// Starts this program again as a probe and reads its figures.
ProbeResult Probe(int instances, int frames) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::string self = "/proc/self/exe";
  std::string flag = "--resident-probe";
  std::string count = std::to_string(instances);
  std::string block = std::to_string(frames);
  char* argv[] = {self.data(), flag.data(), count.data(), block.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  ProbeResult result;
  long long first = 0;
  long long rest = 0;
  long long faults = 0;
  FILE* reply = fdopen(pipeEnds[0], "r");
  const bool read = reply && std::fscanf(reply, "%lld %lld %lld", &first, &rest, &faults) == 3;
  if (reply) std::fclose(reply);
  int status = 0;
  if (spawned == 0) waitpid(child, &status, 0);
  if (spawned != 0 || !read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the memory probe failed");
  }
  result.firstKib = static_cast<double>(first) / 1024.0;
  result.kibPerInstance = static_cast<double>(rest) / 1024.0 / instances;
  result.faultsPerInstance = static_cast<double>(faults) / instances;
  return result;
}

// N instances (first argument) at a period of F frames (second argument),
// default settings, an empty parameter-change list per call as hosts send
// it. ns_per_frame is the time per frame and instance; the memory counters
// come from a fresh process holding the same session.
void BM_Instances32(benchmark::State& state) {
  const int instances = static_cast<int>(state.range(0));
  const int frames = static_cast<int>(state.range(1));
  Session session(instances, frames);
  session.AddInstances(instances);
  FendleBench::TimePeriods(state, instances, frames, [&] { session.Period(); });
  // Measured once per session size: the figures do not depend on the run.
  static std::map<std::pair<int, int>, ProbeResult> probed;
  auto known = probed.find({instances, frames});
  if (known == probed.end()) known = probed.emplace(std::make_pair(instances, frames), Probe(instances, frames)).first;
  const ProbeResult& memory = known->second;
  state.counters["kib_per_instance"] = memory.kibPerInstance;
  state.counters["faults_per_instance"] = memory.faultsPerInstance;
  state.counters["first_instance_kib"] = memory.firstKib;
}

// The floor under every insert's figure: the same session with each insert
// replaced by a copy, so that what the host's own buffers cost at N tracks
// can be told apart from what the plug-in adds.
void BM_HostCopy32(benchmark::State& state) {
  const int tracks = static_cast<int>(state.range(0));
  const int frames = static_cast<int>(state.range(1));
  Session session(tracks, frames);
  FendleBench::TimePeriods(state, tracks, frames, [&] { session.CopyPeriod(); });
}

// The floor under the module's growth: the same session with each insert
// replaced by the tightest loop for the default settings' arithmetic, each
// with its own histories and its own copy of both gain tables, as N
// compressors have. The copies start at staggered offsets within a page:
// tables that all began on a page boundary would put every track's busy
// entries in the same cache sets, and the floor would measure that clash.
void BM_FusedSession32(benchmark::State& state) {
  const int tracks = static_cast<int>(state.range(0));
  const int frames = static_cast<int>(state.range(1));
  FendleStereoCompressor plug(IPlugInstanceInfo{});
  plug.RestorePreset(0);
  const FendleBench::FusedCompressorLoop settings = FendleBench::FusedLoopFromPlugin(plug);
  constexpr std::size_t kLineEntries = 64 / sizeof(double);
  constexpr std::size_t kPageLines = 4096 / 64;
  std::vector<std::vector<double>> tables;
  tables.reserve(2 * static_cast<std::size_t>(tracks));
  std::vector<FendleBench::FusedStereoLoop> loops(static_cast<std::size_t>(tracks));
  for (FendleBench::FusedStereoLoop& loop : loops) {
    for (int c = 0; c < 2; ++c) {
      const FendleBench::FusedLoopState::Channel& channel = settings.channels[c];
      const std::size_t offset = tables.size() * 11 % kPageLines * kLineEntries;
      std::vector<double>& table = tables.emplace_back(offset + static_cast<std::size_t>(channel.table_size));
      std::copy(channel.gain_table, channel.gain_table + channel.table_size,
                table.begin() + static_cast<std::ptrdiff_t>(offset));
      loop.channels[c] = channel;
      loop.channels[c].gain_table = table.data() + offset;
    }
    loop.dry_wet = settings.dry_wet;
    loop.reset();
  }
  Session session(tracks, frames);
  FendleBench::TimePeriods(state, tracks, frames, [&] { session.FusedPeriod(loops); });
}

}  // namespace

BENCHMARK(BM_FusedSession32)->ArgsProduct({{1, 16, 64, 256}, {64, 512}})->ArgNames({"tracks", "frames"});
BENCHMARK(BM_HostCopy32)->ArgsProduct({{1, 16, 64, 256}, {64, 512}})->ArgNames({"tracks", "frames"});
BENCHMARK(BM_Instances32)->ArgsProduct({{1, 16, 64, 256}, {64, 512}})->ArgNames({"instances", "frames"});

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::strcmp(argv[1], "--resident-probe") == 0) {
      return RunProbe(std::atoi(argv[2]), std::atoi(argv[3]));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
