// Instances on audio threads of their own while other instances are rewired,
// processed and destroyed on another thread. The graph library keeps one
// process-wide count of graph changes, by which every instance's pass tells
// whether the order it recorded still holds: a change in one instance must
// neither alter another's sound nor hide one of its own. Run under
// ThreadSanitizer too, which finds any of that state shared without atomics.
#include "tests/plugin/CompressorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace {

using P = FendleStereoCompressor;

constexpr int kBlock = 64;
constexpr int kBlocks = 120;

// What an instance is given: its settings, and its switches flipped at fixed
// blocks, each flip rewiring its graph between two passes.
struct Script {
  std::uint32_t seed;
  double ratio;
  int middleSideAt;
  int linkAt;
  int channel2OffAt;
};

// The instance's run from its initial state; instances are built up front,
// as hosts build them on one thread of their own.
Stereo Render(P& plug, const Script& script) {
  Initialise(plug);
  Set(plug, P::kRatio1, script.ratio);
  Set(plug, P::kThreshold1, -20.0);
  Set(plug, P::kThreshold2, -12.0);
  const Stereo in = TestSignal(static_cast<std::size_t>(kBlock * kBlocks), script.seed);
  Stereo out{std::vector<double>(in.left.size()), std::vector<double>(in.right.size())};
  for (int block = 0; block < kBlocks; ++block) {
    if (block == script.middleSideAt) Set(plug, P::kMiddleSide, 1.0);
    if (block == script.linkAt) Set(plug, P::kLinkChannels, 1.0);
    if (block == script.channel2OffAt) Set(plug, P::kEnableChannel2, 0.0);
    const auto at = static_cast<std::size_t>(block * kBlock);
    double* inputs[2] = {const_cast<double*>(in.left.data() + at), const_cast<double*>(in.right.data() + at)};
    double* outputs[2] = {out.left.data() + at, out.right.data() + at};
    std::scoped_lock lock(plug.Mutex());
    plug.ProcessDoubles(inputs, outputs, kBlock);
  }
  return out;
}

std::vector<std::unique_ptr<P>> Build(std::size_t count) {
  std::vector<std::unique_ptr<P>> plugs;
  for (std::size_t i = 0; i < count; ++i) plugs.push_back(std::make_unique<P>(IPlugInstanceInfo{}));
  return plugs;
}

// Switched through every wiring, one block each, and then destroyed, one
// after the other; the last one is switched on until told to stop. Every
// step changes a graph beside the audio threads.
void Churn(std::vector<std::unique_ptr<P>> plugs, std::atomic<bool>& started, const std::atomic<bool>& stop) {
  const Stereo in = TestSignal(kBlock, 7);
  for (int bits = 0; !stop; ++bits) {
    P& plug = *plugs.back();
    for (int i = 0; i < 4; ++i) Set(plug, i, (bits >> i) & 1);
    Process(plug, in, {kBlock});
    started = true;
    if (bits % 16 == 15 && plugs.size() > 1) plugs.pop_back();
  }
}

TEST(InstanceThreads, EachInstanceSoundsAsAloneWhileOthersAreRewiredAndDestroyed) {
  const Script scripts[] = {
      {1, 4.0, 30, 70, -1},
      {2, 10.0, -1, 20, 90},
      {3, 2.0, 50, -1, 10},
  };
  constexpr std::size_t kRounds = 3;
  std::vector<Stereo> alone;
  for (const Script& script : scripts) {
    P plug(IPlugInstanceInfo{});
    alone.push_back(Render(plug, script));
  }
  std::vector<std::vector<std::unique_ptr<P>>> instances;
  for (std::size_t i = 0; i < std::size(scripts); ++i) instances.push_back(Build(kRounds));

  std::atomic<bool> started{false};
  std::atomic<bool> stop{false};
  std::thread churn(Churn, Build(4), std::ref(started), std::cref(stop));
  while (!started) std::this_thread::yield();
  std::vector<std::size_t> differing(std::size(scripts), 0);
  std::vector<std::thread> audio;
  for (std::size_t i = 0; i < std::size(scripts); ++i) {
    audio.emplace_back([&, i] {
      for (const std::unique_ptr<P>& plug : instances[i]) {
        const Stereo out = Render(*plug, scripts[i]);
        for (std::size_t n = 0; n < out.left.size(); ++n) {
          differing[i] += out.left[n] != alone[i].left[n] || out.right[n] != alone[i].right[n];
        }
      }
    });
  }
  for (std::thread& t : audio) t.join();
  stop = true;
  churn.join();

  for (std::size_t i = 0; i < std::size(scripts); ++i) EXPECT_EQ(differing[i], 0u) << "instance " << i;
}

}  // namespace
