#pragma once
// How the session benchmarks time a host's periods, each period one block of
// every track's insert, whatever the inserts are.
#include <benchmark/benchmark.h>

#include <cstdint>

namespace FendleBench {

// A second of audio in periods of `frames`, so that every insert has touched
// what it reads.
template <class OnePeriod>
void WarmUpSecond(int frames, OnePeriod&& period) {
  for (std::int64_t done = 0; done < 44100; done += frames) period();
}

// A second of `period` untimed, then the timed periods; ns_per_frame is the
// time per frame and track.
template <class OnePeriod>
void TimePeriods(benchmark::State& state, int tracks, int frames, OnePeriod&& period) {
  WarmUpSecond(frames, period);
  for (auto _ : state) {
    period();
    benchmark::ClobberMemory();
  }
  const double trackFrames = static_cast<double>(state.iterations()) * tracks * frames;
  state.SetItemsProcessed(static_cast<std::int64_t>(trackFrames));
  state.counters["ns_per_frame"] =
      benchmark::Counter(trackFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace FendleBench
