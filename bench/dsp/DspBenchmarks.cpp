// The filter graph against the fused baseline, and gain table rebuilds against
// the plain loop of the formula.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/common/FusedCompressorLoop.h"
#include "dsp/ApplyGainFilter.h"
#include "dsp/AttackReleaseFilter.h"
#include "dsp/DryWetFilter.h"
#include "dsp/GainCompressorFilter.h"
#include "dsp/InPointerFilter.h"
#include "dsp/OutPointerFilter.h"
#include "dsp/PipelineGlobalSinkFilter.h"
#include "dsp/PowerFilter.h"
#include "dsp/VolumeFilter.h"
#include "tests/common/DrumLikeSignal.h"

namespace {

// The rate of both ends of the filters in these graphs and of time_factor(), so the smoothing
// times hold only while both use this one constant.
constexpr int kRate = 44100;
constexpr std::int64_t kBlock = 512;
// Frames per channel, not samples in total. It is not a multiple of kBlock: 344 blocks take 176128
// frames and the last 272 are left unread, so no block ever crosses the end.
constexpr std::int64_t kSignalFrames = 44100 * 4;

// The factor of a one-pole smoother whose distance to its target shrinks to 1/e in `ms`
// milliseconds. For 10 ms that is 441 samples, so exp(-1/441), about 0.9977; for 100 ms about
// 0.9998.
double time_factor(double ms) { return std::exp(-1.0 / (ms * 0.001 * kRate)); }

// The compressor's default graph: per channel input, power, curve, smoother,
// gain application, make-up and dry/wet before the output.
struct StereoCompressorGraph {
  // Wires the graph first, then gives the filters their rates, then the settings. The two channels
  // share gain_apply and dry_wet and have their own filter at the other stages, so the port
  // numbers on those two keep the channels apart.
  StereoCompressorGraph() {
    sink.add_filter(&output1);
    sink.add_filter(&output2);
    power1.connect_input(0, &input1, 0);
    curve1.connect_input(0, &power1, 0);
    smoother1.connect_input(0, &curve1, 0);
    // gain_apply takes its inputs in pairs, the gain and then the signal it scales: ports 0 and 1
    // give output 0, ports 2 and 3 give output 1.
    gain_apply.connect_input(0, &smoother1, 0);
    gain_apply.connect_input(1, &input1, 0);
    makeup1.connect_input(0, &gain_apply, 0);
    // Pairs again, the processed signal before the dry one. Swapping the two would turn the mix
    // round.
    dry_wet.connect_input(0, &makeup1, 0);
    dry_wet.connect_input(1, &input1, 0);
    output1.connect_input(0, &dry_wet, 0);
    power2.connect_input(0, &input2, 0);
    curve2.connect_input(0, &power2, 0);
    smoother2.connect_input(0, &curve2, 0);
    gain_apply.connect_input(2, &smoother2, 0);
    gain_apply.connect_input(3, &input2, 0);
    makeup2.connect_input(0, &gain_apply, 1);
    dry_wet.connect_input(2, &makeup2, 0);
    dry_wet.connect_input(3, &input2, 0);
    output2.connect_input(0, &dry_wet, 1);
    // The list names every filter of the graph, the sink included; one added to the struct has to
    // be added here too, since it gets its rates nowhere else.
    for (Fendle::BaseFilter* f : std::initializer_list<Fendle::BaseFilter*>{
             &input1, &input2, &output1, &output2, &power1, &smoother1, &curve1, &makeup1, &power2,
             &smoother2, &curve2, &makeup2, &gain_apply, &dry_wet, &sink}) {
      f->set_input_rate(kRate);
      f->set_output_rate(kRate);
    }
    for (auto* curve : {&curve1, &curve2}) {
      // The curve reads squared samples, so its threshold is a power: -20 dB is divided by 10, not
      // 20, which gives 0.01.
      curve->set_threshold(std::pow(10.0, -20.0 / 10.0));
      curve->set_ratio(4.0);
      curve->set_softness(0.01);
    }
    for (auto* smoother : {&smoother1, &smoother2}) {
      // The smoother applies the release factor while the gain falls and the attack factor while
      // it rises, as smooth() in FusedStereoLoop does. So the gain drops with the 10 ms time and
      // recovers with the 100 ms one.
      smoother->set_release(time_factor(10.0));
      smoother->set_attack(time_factor(100.0));
    }
    makeup1.set_volume_db(6.0);
    makeup2.set_volume_db(6.0);
  }

  // The sink pulls the block through the graph, so the four endpoints must hold this block's
  // pointers before it runs. The smoothers' histories carry over between calls: blocks of one
  // stream have to come in order.
  void process(const double* const* in, double* const* out, std::int64_t frames) {
    input1.set_pointer(in[0], frames);
    output1.set_pointer(out[0], frames);
    input2.set_pointer(in[1], frames);
    output2.set_pointer(out[1], frames);
    sink.run(frames);
  }

  // Factors are copied but the gain tables are only pointed at, so the graph must outlive the
  // loop, and its curves must not be changed while the loop is in use.
  FendleBench::FusedCompressorLoop fused_equivalent() const {
    FendleBench::FusedCompressorLoop loop;
    const Fendle::GainCompressorFilter<double>* curves[2] = {&curve1, &curve2};
    const Fendle::AttackReleaseFilter<double>* smoothers[2] = {&smoother1, &smoother2};
    const Fendle::VolumeFilter<double>* makeups[2] = {&makeup1, &makeup2};
    for (int c = 0; c < 2; ++c) {
      auto& ch = loop.channels[c];
      ch.gain_table = curves[c]->get_gain_table().data();
      ch.table_size = static_cast<int>(curves[c]->get_gain_table().size());
      ch.inverse_threshold = curves[c]->get_inverse_threshold();
      ch.memory = c == 0 ? power1.get_memory() : power2.get_memory();
      ch.attack = smoothers[c]->get_attack();
      ch.release = smoothers[c]->get_release();
      ch.makeup = makeups[c]->get_volume();
    }
    loop.dry_wet = dry_wet.get_dry_wet();
    return loop;
  }

  Fendle::InPointerFilter<double> input1{nullptr, 1, 0, false};
  Fendle::InPointerFilter<double> input2{nullptr, 1, 0, false};
  Fendle::PowerFilter<double> power1{1};
  Fendle::PowerFilter<double> power2{1};
  Fendle::AttackReleaseFilter<double> smoother1{1};
  Fendle::AttackReleaseFilter<double> smoother2{1};
  Fendle::GainCompressorFilter<double> curve1{1};
  Fendle::GainCompressorFilter<double> curve2{1};
  Fendle::ApplyGainFilter<double> gain_apply{2};
  Fendle::VolumeFilter<double> makeup1{1};
  Fendle::VolumeFilter<double> makeup2{1};
  Fendle::DryWetFilter<double> dry_wet{2};
  Fendle::OutPointerFilter<double> output1{nullptr, 1, 0, false};
  Fendle::OutPointerFilter<double> output2{nullptr, 1, 0, false};
  Fendle::PipelineGlobalSinkFilter sink;
};

// Channel 0 fills the first kSignalFrames values and channel 1 the rest, which the pointer
// arithmetic of the callers relies on. The signal is made on the first call; as a default argument
// of stream_blocks() that falls before the timed loop.
const std::vector<double>& signal() {
  static const std::vector<double> s = FendleTest::drum_like_signal(
      kSignalFrames, 2, 1, FendleTest::SampleLayout::channel_major, 11025, 2000.0);
  return s;
}

// Squares of these samples are subnormal numbers.
const std::vector<double>& tiny_signal() {
  // 1e-160 squared is 1e-320: below the smallest normal double, about 2.2e-308, yet large enough
  // not to underflow to zero.
  static const std::vector<double> s(2 * kSignalFrames, 1e-160);
  return s;
}

// Streams the signal block by block through `process`, starting over at its end.
template <typename Process>
void stream_blocks(benchmark::State& state, Process&& process,
                   const std::vector<double>& source = signal()) {
  const double* base = source.data();
  std::vector<double> out(2 * kBlock);
  double* outputs[2] = {out.data(), out.data() + kBlock};
  std::int64_t position = 0;
  for (auto _ : state) {
    // Only the read position goes back to the start; the histories inside `process` run on across
    // the jump.
    if (position + kBlock > kSignalFrames) {
      position = 0;
    }
    const double* inputs[2] = {base + position, base + kSignalFrames + position};
    process(inputs, outputs, kBlock);
    // Together these make the compiler treat the output as read and memory as changed, so it can't
    // drop the processing or move it out of the loop.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    position += kBlock;
  }
  // The inverted rate is time divided by frames, held in seconds: 1000 iterations of 512 frames in
  // 5.12 ms give 1e-8, which is 10 ns a frame.
  state.counters["ns_per_stereo_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Both paths over the whole signal must agree bit for bit, or the comparison
// would measure different work.
bool graph_matches_fused() {
  StereoCompressorGraph graph;
  auto fused = graph.fused_equivalent();
  std::vector<double> a(2 * kBlock), b(2 * kBlock);
  double* out_graph[2] = {a.data(), a.data() + kBlock};
  double* out_fused[2] = {b.data(), b.data() + kBlock};
  // Both sides keep their state from block to block, so an error in a carried history shows up as
  // well as one within a block.
  for (std::int64_t p = 0; p + kBlock <= kSignalFrames; p += kBlock) {
    const double* in[2] = {signal().data() + p, signal().data() + kSignalFrames + p};
    graph.process(in, out_graph, kBlock);
    fused.process(in, out_fused, kBlock);
    // Compares bytes, not values: 0.0 against -0.0 counts as a difference, while NaNs with the
    // same bits count as equal.
    if (std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) != 0) {
      return false;
    }
  }
  return true;
}

void BM_CompressorGraph(benchmark::State& state) {
  // Runs before the timed loop, so it costs no measured time. The graph timed below is a new one,
  // with histories the check has not touched.
  if (!graph_matches_fused()) {
    state.SkipWithError("graph and fused loop disagree");
    return;
  }
  StereoCompressorGraph graph;
  stream_blocks(state, [&](const double* const* in, double* const* out, std::int64_t n) {
    graph.process(in, out, n);
  });
}
BENCHMARK(BM_CompressorGraph);

// Whether subnormal powers slow the graph down.
void BM_CompressorGraphTinyValues(benchmark::State& state) {
  StereoCompressorGraph graph;
  stream_blocks(
      state,
      [&](const double* const* in, double* const* out, std::int64_t n) {
        graph.process(in, out, n);
      },
      tiny_signal());
}
BENCHMARK(BM_CompressorGraphTinyValues);

// What the graph's passes cost against one loop per channel; not the limit
// (see the module benchmark's BM_FusedStereoLoop32).
void BM_FusedCompressorLoop(benchmark::State& state) {
  StereoCompressorGraph graph;  // only for its settings and tables
  auto fused = graph.fused_equivalent();
  stream_blocks(state, [&](const double* const* in, double* const* out, std::int64_t n) {
    fused.process(in, out, n);
  });
}
BENCHMARK(BM_FusedCompressorLoop);

// The detector's output of the signal: what the curves read in the compressor.
const std::vector<double>& power_signal() {
  static const std::vector<double> s = [] {
    // A plain square is what the detector gives with a memory of 0.0, when the history term drops
    // out. The copy keeps the signal's channel layout.
    std::vector<double> p = signal();
    for (double& v : p) {
      v *= v;
    }
    return p;
  }();
  return s;
}

// The plug-in's two one-channel curves between pointer endpoints, in its
// pieces of 128 frames: the input endpoint streams the powers from one array.
struct CurvePair {
  static constexpr std::int64_t kPiece = 128;

  // One two-channel input feeds both curves, port c going to curve c. The curve settings repeat
  // those of StereoCompressorGraph and have to change with them if the lookups are to stay
  // comparable.
  CurvePair() {
    sink.add_filter(&output);
    for (int c = 0; c < 2; ++c) {
      curves[c].connect_input(0, &input, c);
      output.connect_input(c, &curves[c], 0);
    }
    for (Fendle::BaseFilter* f : std::initializer_list<Fendle::BaseFilter*>{
             &input, &output, &curves[0], &curves[1], &sink}) {
      f->set_input_rate(kRate);
      f->set_output_rate(kRate);
    }
    for (auto& curve : curves) {
      curve.set_threshold(std::pow(10.0, -20.0 / 10.0));
      curve.set_ratio(4.0);
      curve.set_softness(0.01);
    }
    // The input gets the whole signal once and moves through it as the sink pulls pieces, unlike
    // the output, which is set for each piece.
    input.set_pointer(power_signal().data(), kSignalFrames);
  }

  // Writes one piece of both channels, so `out` must hold 2 * kPiece values. After 1378 pieces the
  // offset is 176384, another 128 would pass the end, and the input is set back to the start.
  void run(double* out) {
    if (input.get_offset() + kPiece > kSignalFrames) {
      input.set_pointer(power_signal().data(), kSignalFrames);
    }
    output.set_pointer(out, kPiece);
    sink.run(kPiece);
  }

  Fendle::InPointerFilter<double> input{nullptr, 2, 0, false};
  Fendle::GainCompressorFilter<double> curves[2]{Fendle::GainCompressorFilter<double>(1),
                                                 Fendle::GainCompressorFilter<double>(1)};
  Fendle::OutPointerFilter<double> output{nullptr, 2, 0, false};
  Fendle::PipelineGlobalSinkFilter sink;
};

// One iteration handles 256 samples, 128 for each channel. A stereo frame is two samples, so
// double this figure before setting it beside ns_per_stereo_frame.
void report_per_sample(benchmark::State& state) {
  state.counters["ns_per_sample"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 2 * CurvePair::kPiece,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The curves' lookups with the graph's per-piece work around them (two copies
// and the pass); ns_per_sample counts each channel's sample.
void BM_GainCurveLookup(benchmark::State& state) {
  CurvePair pair;
  std::vector<double> out(2 * CurvePair::kPiece);
  for (auto _ : state) {
    pair.run(out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  report_per_sample(state);
}
BENCHMARK(BM_GainCurveLookup);

// The same lookups as one plain loop per channel over the whole tables, sample
// by sample, without a graph around them.
void BM_GainCurveLookupPlainLoop(benchmark::State& state) {
  CurvePair pair;  // only for its settings
  const double* tables[2] = {pair.curves[0].get_gain_table().data(),
                             pair.curves[1].get_gain_table().data()};
  constexpr int size = Fendle::GainCompressorFilter<double>::GAIN_TABLE_SIZE;
  // Curve 0's value serves both channels because CurvePair gives both curves the same threshold.
  const double inverse = pair.curves[0].get_inverse_threshold();
  const double* powers = power_signal().data();
  std::vector<double> out(2 * CurvePair::kPiece);
  std::int64_t position = 0;
  for (auto _ : state) {
    if (position + CurvePair::kPiece > kSignalFrames) {
      position = 0;
    }
    for (int c = 0; c < 2; ++c) {
      const double* x = powers + c * kSignalFrames + position;
      double* y = out.data() + c * CurvePair::kPiece;
      for (std::int64_t n = 0; n < CurvePair::kPiece; ++n) {
        // There are 64 table steps to each multiple of the threshold: a power 2.5 times the
        // threshold lands at about entry 160. The range test comes before the cast because
        // converting NaN or a value too large for int is undefined; those take the last entry.
        const double v = (x[n] * inverse) * 64.0;
        y[n] = tables[c][v > -1.0 && v < size ? static_cast<int>(v) : size - 1];
      }
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    position += CurvePair::kPiece;
  }
  report_per_sample(state);
}
BENCHMARK(BM_GainCurveLookupPlainLoop);

void BM_GainTableRebuild(benchmark::State& state) {
  Fendle::GainCompressorFilter<double> curve(1);
  curve.set_softness(0.01);
  double ratio = 2.0;
  for (auto _ : state) {
    // Alternating between 2.0 and 3.0 means each pass asks for a table different from the one
    // before, so none can be answered with the previous result.
    curve.set_ratio(ratio);
    benchmark::DoNotOptimize(curve.get_gain_table().data());
    benchmark::ClobberMemory();
    ratio = ratio == 2.0 ? 3.0 : 2.0;
  }
}
BENCHMARK(BM_GainTableRebuild)->Unit(benchmark::kMillisecond);

// The formula evaluated entry by entry, as a rebuild would without sharing the
// decibel term or vectorising the exponential.
void BM_GainTableRebuildPlainLoop(benchmark::State& state) {
  constexpr int size = Fendle::GainCompressorFilter<double>::GAIN_TABLE_SIZE;
  std::vector<double> table;
  // clear() keeps the capacity, so with this reservation the timed loop never allocates.
  table.reserve(size);
  const double s = 0.01;
  double r = 2.0;
  for (auto _ : state) {
    table.clear();
    // Entry 0 can't come from the formula: log10(0) is minus infinity, and adding the infinite
    // root to it gives NaN.
    table.push_back(1.0);
    for (int i = 1; i < size; ++i) {
      const double l = 10.0 * std::log10(i * 0.015625);
      // Above the threshold l plus the root is close to 2l, below it close to 0, and `s` rounds
      // the corner between. Dividing by -40 halves the sum and turns power decibels into a
      // negative amplitude exponent. At i = 640, l is 10 and k about -0.5; with r = 2 the exponent
      // is -0.25 and the gain about 0.56, or 5 dB down.
      const double k = (l + std::sqrt(l * l + s)) / (-40.0);
      const double e = ((r - 1.0) * k) / r;
      table.push_back(std::pow(10.0, e));
    }
    benchmark::DoNotOptimize(table.data());
    benchmark::ClobberMemory();
    r = r == 2.0 ? 3.0 : 2.0;
  }
}
BENCHMARK(BM_GainTableRebuildPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
