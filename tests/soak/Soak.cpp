// The soak: audio through the built module for a long stretch, as a host
// would run it, with every parameter automated every block, random block
// sizes, both sample sizes and a few rates. Built only with the address
// sanitizer, whose allocator hooks count the heap allocations made inside
// process. Fails when a process call is refused, an output sample is not
// finite, or a block allocates, the first after a set-up included.
//
//   fendle-soak [SECONDS]   seconds of audio (default 3600)
#include "tests/module/PluginHost.h"
#include "tests/support/AllocationCounter.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

using namespace moduletest;
using namespace vst3;

namespace {

constexpr int kMaxBlock = 2048;
constexpr int kParams = 17;
constexpr int kSwitches = 4;
// Audio seconds between set-ups, each with a new rate and sample size.
constexpr double kSegmentSeconds = 30.0;
// The set-up sizes every buffer for the largest block in every wiring, so
// counting starts with the first block after it.
struct Totals {
  long long frames = 0;
  long long blocks = 0;
  long long allocatingBlocks = 0;
  long long setups = 0;
};

class Soak {
public:
  explicit Soak(unsigned seed) : mRandom(seed) {}

  bool Run(double seconds) {
    if (!mHost.Ready()) return Fail("the module did not give a ready instance");
    double done = 0.0;
    while (done < seconds) {
      const double rates[] = {44100.0, 48000.0, 96000.0, 22050.0};
      const double rate = rates[mRandom() % 4];
      const int32 size = (mTotals.setups % 2 == 0) ? kSample32 : kSample64;
      if (!SetUp(rate, size)) return false;
      const double segment = std::min(kSegmentSeconds, seconds - done);
      const bool ok = size == kSample32 ? RunSegment<float>(rate, segment) : RunSegment<double>(rate, segment);
      if (!ok) return false;
      done += segment;
    }
    return true;
  }

  const Totals& Result() const { return mTotals; }

private:
  bool Fail(const std::string& what) {
    std::fprintf(stderr, "fendle-soak: %s (after %lld blocks, %lld frames)\n", what.c_str(), mTotals.blocks,
                 mTotals.frames);
    return false;
  }

  bool SetUp(double rate, int32 size) {
    mHost.processor->setProcessing(0);
    mHost.component->setActive(0);
    ++mTotals.setups;
    if (!mHost.Start(kMaxBlock, size, rate)) return Fail("set-up refused");
    return true;
  }

  template <class Sample>
  bool RunSegment(double rate, double seconds) {
    StereoBuffers<Sample> buffers(kMaxBlock);
    const auto frames = static_cast<long long>(seconds * rate);
    for (long long done = 0; done < frames;) {
      const auto step = static_cast<long long>(1 + mRandom() % kMaxBlock);
      const int n = static_cast<int>(std::min(step, frames - done));
      Automate();
      FillTestSignal(buffers, n, static_cast<int>((mTotals.frames + done) % 1000000));
      testsupport::AllocationCounter::Scope allocations;
      const tresult result = mHost.Process(buffers, n, &mChanges);
      const long allocated = allocations.Count();
      if (result != kResultOk) return Fail("process refused a block of " + std::to_string(n));
      if (allocated != 0) {
        ++mTotals.allocatingBlocks;
        return Fail("process allocated " + std::to_string(allocated) + " times in a block of " + std::to_string(n));
      }
      for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < n; ++i) {
          if (!std::isfinite(static_cast<double>(buffers.out[c][i]))) {
            return Fail("output sample not finite in channel " + std::to_string(c));
          }
        }
      }
      done += n;
      ++mTotals.blocks;
      mTotals.frames += n;
    }
    return true;
  }

  // One point for every parameter at a random place in the block; switches
  // flip now and then, so that the graph is rewired often but not always.
  void Automate() {
    mChanges.Clear();
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int id = 0; id < kParams; ++id) {
      double value = unit(mRandom);
      if (id < kSwitches) value = mRandom() % 8 == 0 ? static_cast<double>(mRandom() % 2) : mSwitch[id];
      if (id < kSwitches) mSwitch[id] = value;
      mChanges.Add(static_cast<ParamID>(id), static_cast<int32>(mRandom() % 64), value);
    }
  }

  std::mt19937 mRandom;
  PluginHost mHost;
  vst3host::ParameterChanges mChanges;
  double mSwitch[kSwitches] = {0.0, 0.0, 1.0, 1.0};
  Totals mTotals;
};

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3600.0;
  if (!(seconds > 0.0)) {
    std::fprintf(stderr, "usage: fendle-soak [SECONDS of audio, default 3600]\n");
    return 2;
  }
  if (!testsupport::AllocationCounter::Install()) {
    std::fprintf(stderr, "fendle-soak: needs the address sanitizer's allocator to count allocations\n");
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  Soak soak(20261222u);
  const bool ok = soak.Run(seconds);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const Totals& t = soak.Result();
  std::printf("fendle-soak: %s: %.0f s of audio asked, %lld frames in %lld blocks over %lld set-ups, %.1f s\n",
              ok ? "passed" : "FAILED", seconds, t.frames, t.blocks, t.setups, took);
  return ok ? 0 : 1;
}
