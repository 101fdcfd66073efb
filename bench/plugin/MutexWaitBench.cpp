// How long the audio thread waits for the plug-in mutex while the host's UI
// thread makes calls that take it. Each iteration is one 64-frame block
// through the VST3 process call of an in-process instance; the harness takes
// the (recursive) mutex itself just before the call, so the time to get it
// is exactly the wait that process would have had, and process re-enters it
// at no cost. The UI thread repeats its call with a short pause between
// calls, as a host's UI thread does not spin on one instance.
//
// Counters: max_wait_us, p999_wait_us and median_wait_us over the blocks,
// over_budget the share of blocks that waited longer than 10% of a 64-frame
// block at 44.1 kHz (145 us), ui_calls the UI calls made meanwhile and
// ui_median_us / ui_max_us their own durations, which bound the wait when
// nothing else holds the UI thread up (a loaded machine can, while it holds
// the mutex).
#include "plugin/FendleStereoCompressor.h"
#include "tools/vst3host/MemoryStream.h"
#include "tools/vst3host/ParameterChanges.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace vst3;
using Clock = std::chrono::steady_clock;

constexpr int kBlock = 64;
constexpr double kBudgetMicroseconds = 0.1 * kBlock / 44100.0 * 1e6;
constexpr auto kUiPause = std::chrono::microseconds(200);

// An instance set up the way a host starts one: stereo, 44.1 kHz, 32-bit,
// 64-frame blocks, active and processing.
struct Instance {
  Instance() : plug(new FendleStereoCompressor(IPlugInstanceInfo{})) {
    plug->initialize(nullptr);
    SpeakerArrangement in = SpeakerArr::kStereo;
    SpeakerArrangement out = SpeakerArr::kStereo;
    plug->setBusArrangements(&in, 1, &out, 1);
    Setup(44100.0);
    plug->setActive(1);
    plug->setProcessing(1);
  }
  ~Instance() {
    plug->setProcessing(0);
    plug->setActive(0);
    plug->terminate();
    static_cast<IComponent*>(plug)->release();
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  void Setup(double rate) {
    ProcessSetup setup{kRealtime, kSample32, kBlock, rate};
    plug->setupProcessing(&setup);
  }

  std::vector<std::uint8_t> State() {
    vst3host::MemoryStream stream;
    plug->getControllerState(&stream);
    return stream.Bytes();
  }

  FendleStereoCompressor* plug;
};

// The audio thread's side: one block of a decaying tone per iteration.
class AudioBlocks {
public:
  AudioBlocks() : in(2, std::vector<float>(kBlock)), out(2, std::vector<float>(kBlock)) {
    for (int c = 0; c < 2; ++c) {
      inPtr[c] = in[static_cast<std::size_t>(c)].data();
      outPtr[c] = out[static_cast<std::size_t>(c)].data();
    }
    inBus.numChannels = outBus.numChannels = 2;
    inBus.channelBuffers32 = inPtr;
    outBus.channelBuffers32 = outPtr;
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = kBlock;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = &changes;
  }

  void Fill(long long block) {
    for (int i = 0; i < kBlock; ++i) {
      const double t = static_cast<double>(block * kBlock + i);
      const double envelope = 0.9 * std::exp(-std::fmod(t, 4410.0) / 600.0);
      in[0][static_cast<std::size_t>(i)] = static_cast<float>(envelope * std::sin(0.031 * t));
      in[1][static_cast<std::size_t>(i)] = static_cast<float>(envelope * std::sin(0.047 * t) * 0.7);
    }
  }

  std::vector<std::vector<float>> in, out;
  float* inPtr[2];
  float* outPtr[2];
  AudioBusBuffers inBus{}, outBus{};
  vst3host::ParameterChanges changes;
  ProcessData data{};
};

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Quantile(const std::vector<double>& sorted, double q) {
  return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
}

void Report(benchmark::State& state, std::vector<double> waits, std::vector<double> uiCalls) {
  if (waits.empty()) return;
  std::sort(waits.begin(), waits.end());
  state.counters["max_wait_us"] = waits.back();
  state.counters["p999_wait_us"] = Quantile(waits, 0.999);
  state.counters["median_wait_us"] = Quantile(waits, 0.5);
  const auto over = std::count_if(waits.begin(), waits.end(), [](double w) { return w > kBudgetMicroseconds; });
  state.counters["over_budget"] = static_cast<double>(over) / static_cast<double>(waits.size());
  state.counters["ui_calls"] = static_cast<double>(uiCalls.size());
  if (uiCalls.empty()) return;
  std::sort(uiCalls.begin(), uiCalls.end());
  state.counters["ui_median_us"] = Quantile(uiCalls, 0.5);
  state.counters["ui_max_us"] = uiCalls.back();
}

// Blocks on this thread against `ui` repeated on another; `audio` adds the
// block's parameter changes. With `timeWholeBlock` the figures are whole
// process calls instead of waits, of the blocks for which `audio` answered
// true: work the audio thread does itself.
using AudioChanges = std::function<bool(long long block, vst3host::ParameterChanges&)>;
void Contend(benchmark::State& state, const std::function<void(Instance&, long long call)>& ui,
             const AudioChanges& audio = nullptr, bool timeWholeBlock = false) {
  Instance instance;
  AudioBlocks blocks;
  std::vector<double> waits;
  waits.reserve(1 << 20);
  std::atomic<bool> stop{false};
  std::vector<double> uiCalls;  // the UI thread's alone until it is joined
  uiCalls.reserve(1 << 16);
  std::thread uiThread;
  if (ui) {
    uiThread = std::thread([&] {
      for (long long call = 0; !stop.load(); ++call) {
        const auto start = Clock::now();
        ui(instance, call);
        uiCalls.push_back(Micros(Clock::now() - start));
        std::this_thread::sleep_for(kUiPause);
      }
    });
  }
  long long block = 0;
  for (auto _ : state) {
    blocks.Fill(block);
    blocks.changes.Clear();
    const bool marked = audio && audio(block, blocks.changes);
    const auto start = Clock::now();
    instance.plug->Mutex().lock();
    const auto locked = Clock::now();
    instance.plug->process(&blocks.data);
    instance.plug->Mutex().unlock();
    const auto end = Clock::now();
    if (!timeWholeBlock) {
      waits.push_back(Micros(locked - start));
    } else if (marked) {
      waits.push_back(Micros(end - start));
    }
    ++block;
  }
  stop.store(true);
  if (uiThread.joinable()) uiThread.join();
  Report(state, std::move(waits), std::move(uiCalls));
}

void BM_WaitUncontended(benchmark::State& state) { Contend(state, nullptr); }

// Loading a project or a host preset: 17 handler calls, table rebuilds.
void BM_WaitWhileControllerSetState(benchmark::State& state) {
  std::vector<std::uint8_t> states[2];
  {
    Instance other;
    states[0] = other.State();
    vst3host::ParameterChanges heavy;
    for (auto [id, n] : {std::pair{0u, 1.0}, {6u, 0.2}, {7u, 0.6}, {8u, 0.3}, {12u, 0.5}, {13u, 0.4}}) {
      heavy.Add(id, 0, n);
    }
    ProcessData flush{};
    flush.symbolicSampleSize = kSample32;
    flush.inputParameterChanges = &heavy;
    other.plug->process(&flush);
    states[1] = other.State();
  }
  Contend(state, [&](Instance& instance, long long call) {
    vst3host::MemoryStream stream(states[call % 2]);
    instance.plug->setControllerState(&stream);
  });
}

// A host's program change: the "Preset" point arrives in the block's queue
// and the audio thread restores the preset itself, under the mutex; the
// figure is the whole process call of the blocks that carry one.
void BM_BlockCarryingAPresetChange(benchmark::State& state) {
  Contend(
      state, nullptr,
      [](long long block, vst3host::ParameterChanges& changes) {
        if (block % 2 == 0) {
          changes.Add(7, 0, 0.6);  // away from the preset, so that it changes something
          return false;
        }
        changes.Add(IPlugVST3::kPresetParamId, 0, 0.3);
        return true;
      },
      true);
}

// The same program change while the UI thread reads the state, as an editor
// or a host's preset browser would.
void BM_WaitWhileGetStateDuringPresetChanges(benchmark::State& state) {
  Contend(
      state,
      [](Instance& instance, long long) {
        vst3host::MemoryStream stream;
        instance.plug->getControllerState(&stream);
      },
      [](long long block, vst3host::ParameterChanges& changes) {
        if (block % 64 == 0) changes.Add(IPlugVST3::kPresetParamId, 0, 0.3);
        return false;
      });
}

// Re-activation at another rate: every filter re-rated, factors recomputed.
void BM_WaitWhileSetupProcessingWithSetActive(benchmark::State& state) {
  Contend(state, [](Instance& instance, long long call) {
    instance.plug->setProcessing(0);
    instance.plug->setActive(0);
    instance.Setup(call % 2 ? 48000.0 : 44100.0);
    instance.plug->setActive(1);
    instance.plug->setProcessing(1);
  });
}

// A host's controller writing values as fast as it can.
void BM_WaitWhileSetParamNormalizedStorm(benchmark::State& state) {
  Contend(state, [](Instance& instance, long long call) {
    for (int burst = 0; burst < 100; ++burst) {
      for (ParamID id = 0; id < 17; ++id) {
        instance.plug->setParamNormalized(id, static_cast<double>((call + burst + id) % 11) / 10.0);
      }
    }
  });
}

}  // namespace

// A fixed number of blocks per case: enough for the UI thread to make
// hundreds of calls at its pace.
constexpr benchmark::IterationCount kBlocks = 20000;
BENCHMARK(BM_WaitUncontended)->Iterations(kBlocks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaitWhileControllerSetState)->Iterations(kBlocks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlockCarryingAPresetChange)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaitWhileGetStateDuringPresetChanges)->Iterations(kBlocks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaitWhileSetupProcessingWithSetActive)->Iterations(kBlocks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaitWhileSetParamNormalizedStorm)->Iterations(kBlocks)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
