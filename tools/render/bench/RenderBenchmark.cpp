// fendle-render end to end on ten minutes of 44.1 kHz stereo: the real
// program, reading and writing a real 16-bit WAV file through the built
// module. Reports how many times faster than real time the render runs; the
// bypassed run shows what file handling and the host's own work cost, the
// plotted run what --plot adds. Batch renders forty one-minute files into a
// folder, one at a time and then with one job per core.

#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr std::int64_t kFrames = std::int64_t{kRate} * 600;
constexpr std::int64_t kBatchFrames = std::int64_t{kRate} * 60;
constexpr int kBatchFiles = 40;

std::filesystem::path MakeFolder(const std::filesystem::path& base) {
  std::string pattern = (base / "fendle-bench-render-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// The batch writes forty outputs of ten megabytes each; on a disk the
// kernel's write-back throttling, not the renderer, would set its pace, so it
// works in memory where there is a memory file system.
std::filesystem::path BatchBase() {
  std::error_code ignored;
  return std::filesystem::is_directory("/dev/shm", ignored) ? std::filesystem::path("/dev/shm")
                                                            : std::filesystem::temp_directory_path();
}

class Scratch {
public:
  Scratch() : mPath(MakeFolder(std::filesystem::temp_directory_path())), mBatchPath(MakeFolder(BatchBase())) {
    WriteInput(Input(), kFrames);
    // Forty names of one one-minute file: the same work for each.
    WriteInput(BatchInput(0), kBatchFrames);
    for (int i = 1; i < kBatchFiles; ++i) std::filesystem::create_hard_link(BatchInput(0), BatchInput(i));
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
    std::filesystem::remove_all(mBatchPath, ignored);
  }
  std::string Input() const { return (mPath / "ten-minutes.wav").string(); }
  std::string Output() const { return (mPath / "out.wav").string(); }
  std::string Plot() const { return (mPath / "plot.png").string(); }
  std::string BatchInput(int i) const { return (mBatchPath / ("stem" + std::to_string(i) + ".wav")).string(); }
  std::string BatchFolder() const { return (mBatchPath / "batch").string(); }

private:
  // Drum-like bursts over a steady tone, so the compressor works throughout.
  static void WriteInput(const std::string& path, std::int64_t frames) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = ::sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error("cannot write the benchmark input");
    std::vector<double> block(2 * 4096);
    std::uint32_t noise = 12345;
    for (std::int64_t start = 0; start < frames; start += 4096) {
      const std::int64_t n = std::min<std::int64_t>(4096, frames - start);
      for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t frame = start + i;
        const double t = static_cast<double>(frame % (kRate / 2)) / kRate;
        noise = noise * 1664525u + 1013904223u;
        const double hit = std::exp(-t / 0.05) * (static_cast<double>(noise >> 8) / 8388608.0 - 1.0);
        const double tone = 0.1 * std::sin(2.0 * std::numbers::pi * 110.0 * static_cast<double>(frame) / kRate);
        block[static_cast<std::size_t>(2 * i)] = 0.7 * hit + tone;
        block[static_cast<std::size_t>(2 * i + 1)] = 0.6 * hit - tone;
      }
      ::sf_writef_double(file, block.data(), n);
    }
    ::sf_close(file);
  }

  std::filesystem::path mPath;
  std::filesystem::path mBatchPath;
};

const Scratch& Files() {
  static const Scratch scratch;
  return scratch;
}

double Run(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) ::_exit(127);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("fendle-render failed");
  return seconds;
}

double RunRender(const std::vector<std::string>& extra) {
  std::vector<std::string> argv{FENDLE_RENDER_PATH, "--module", FENDLE_BUNDLE_PATH, Files().Input(), Files().Output()};
  for (const std::string& arg : extra) argv.push_back(arg == "{plot}" ? Files().Plot() : arg);
  return Run(argv);
}

void Batch(benchmark::State& state) {
  const std::string jobs = std::to_string(state.range(0));
  std::vector<std::string> argv{FENDLE_RENDER_PATH, "--module", FENDLE_BUNDLE_PATH};
  for (int i = 0; i < kBatchFiles; ++i) argv.push_back(Files().BatchInput(i));
  argv.insert(argv.end(), {"--out-dir", Files().BatchFolder(), "-j", jobs});
  double total = 0.0;
  for (auto _ : state) {
    const double seconds = Run(argv);
    state.SetIterationTime(seconds);
    total += seconds;
    std::filesystem::remove_all(Files().BatchFolder());
  }
  const double perRun = total / static_cast<double>(state.iterations());
  state.counters["x_realtime"] = static_cast<double>(kBatchFrames) * kBatchFiles / kRate / perRun;
}

// One job, and one per core.
void BatchJobs(benchmark::internal::Benchmark* b) {
  b->Arg(1);
  const auto cores = static_cast<int>(std::thread::hardware_concurrency());
  if (cores > 1) b->Arg(cores);
}

void Render(benchmark::State& state, std::vector<std::string> extra) {
  Files();
  double total = 0.0;
  for (auto _ : state) {
    const double seconds = RunRender(extra);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double perRun = total / static_cast<double>(state.iterations());
  state.counters["x_realtime"] = static_cast<double>(kFrames) / kRate / perRun;
  state.counters["ns_per_frame"] = perRun * 1e9 / static_cast<double>(kFrames);
}

BENCHMARK_CAPTURE(Render, float32_block512, std::vector<std::string>{})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(Render, float64_block512, std::vector<std::string>{"--double"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(Render, float32_block64, std::vector<std::string>{"--block", "64"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(Render, float32_block512_plot, std::vector<std::string>{"--plot", "{plot}"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(Batch)->Apply(BatchJobs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(Render, bypassed_block512, std::vector<std::string>{"--set", "Bypass=1"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
