#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dsp/BaseFilter.h"
#include "dsp/InPointerFilter.h"
#include "dsp/OutPointerFilter.h"
#include "dsp/PipelineGlobalSinkFilter.h"
#include "dsp/TypedBaseFilter.h"
#include "tests/common/DrumLikeSignal.h"

namespace FendleTest {

// A filter that shows what the protocol did to it. With inputs it copies
// input 0 to every output; without, pass p writes 1000·p + n + 1 at sample n,
// so a history value names the pass and the sample it came from.
class ProbeFilter : public Fendle::TypedBaseFilter<double> {
public:
  ProbeFilter(int ins, int outs, std::vector<std::string>* log = nullptr, std::string name = {},
              int out_history = 0, int in_history = 0)
      : TypedBaseFilter<double>(ins, outs), log_(log), name_(std::move(name)) {
    output_history = out_history;
    input_history = in_history;
  }

  int computes = 0;
  int configures = 0;
  std::int64_t prepared_inputs = -1;
  std::int64_t prepared_outputs = -1;
  std::int64_t computed = -1;

  const double* out(int j) const { return outputs[static_cast<std::size_t>(j)]; }
  const double* in(int i) const { return inputs[static_cast<std::size_t>(i)]; }
  std::int64_t out_capacity(int j) const {
    return buffers->output[static_cast<std::size_t>(j)].capacity;
  }
  std::int64_t in_capacity(int i) const {
    return buffers->input[static_cast<std::size_t>(i)].capacity;
  }
  bool owns_input(int i) const { return bool(buffers->input[static_cast<std::size_t>(i)].storage); }
  bool is_pending() const { return pending; }

protected:
  void prepare_inputs(std::int64_t size) override {
    prepared_inputs = size;
    TypedBaseFilter<double>::prepare_inputs(size);
  }
  void prepare_outputs(std::int64_t size) override {
    prepared_outputs = size;
    TypedBaseFilter<double>::prepare_outputs(size);
  }
  void configure() override { ++configures; }
  void compute(std::int64_t size) override {
    ++computes;
    computed = size;
    if (log_ != nullptr) {
      log_->push_back(name_);
    }
    // With unequal rates the input block is shorter or longer than the output.
    const std::int64_t readable = std::min(size, prepared_inputs);
    for (std::size_t j = 0; j < outputs.size(); ++j) {
      for (std::int64_t n = 0; n < size; ++n) {
        if (inputs.empty()) {
          outputs[j][n] = 1000.0 * computes + static_cast<double>(n) + 1.0;
        } else {
          outputs[j][n] = n < readable ? inputs[0][n] : 0.0;
        }
      }
    }
  }

private:
  std::vector<std::string>* log_;
  std::string name_;
};

inline void set_rates(std::initializer_list<Fendle::BaseFilter*> filters, int rate) {
  for (Fendle::BaseFilter* f : filters) {
    f->set_input_rate(rate);
    f->set_output_rate(rate);
  }
}

// Streams an interleaved signal through a graph between a real input and a
// real output endpoint, one sink pass per block. The test wires the graph
// between `input` and `output` and gives its filters their rates.
class Harness {
public:
  Harness(int in_channels, int out_channels, int rate = 44100)
      : input(nullptr, 0, in_channels, true),
        output(nullptr, 0, out_channels, true),
        in_channels_(in_channels),
        out_channels_(out_channels) {
    sink.add_filter(&output);
    set_rates({&input, &output, &sink}, rate);
  }

  // Runs the whole signal in blocks of the given lengths, cycling through them.
  std::vector<double> run(const std::vector<double>& signal,
                          const std::vector<std::int64_t>& blocks) {
    const auto frames = static_cast<std::int64_t>(signal.size()) / in_channels_;
    std::vector<double> result(static_cast<std::size_t>(frames * out_channels_), -99.0);
    std::int64_t done = 0;
    std::size_t b = 0;
    while (done < frames) {
      const std::int64_t n = std::min(blocks[b++ % blocks.size()], frames - done);
      input.set_pointer(signal.data() + done * in_channels_, n);
      output.set_pointer(result.data() + done * out_channels_, n);
      sink.run(n);
      done += n;
    }
    return result;
  }

  std::vector<double> run(const std::vector<double>& signal) {
    return run(signal, {std::max<std::int64_t>(
                           1, static_cast<std::int64_t>(signal.size()) / in_channels_)});
  }

  Fendle::InPointerFilter<double> input;
  Fendle::OutPointerFilter<double> output;
  Fendle::PipelineGlobalSinkFilter sink;

private:
  int in_channels_;
  int out_channels_;
};

// Block lengths from 0 (an empty pass) to max_block, the same for a given seed.
inline std::vector<std::int64_t> random_blocks(unsigned seed, int count, int max_block) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> length(0, max_block);
  std::vector<std::int64_t> blocks;
  for (int i = 0; i < count; ++i) {
    blocks.push_back(length(rng));
  }
  blocks.push_back(1);  // never only empty passes
  return blocks;
}

// The filter tests' drum loop: interleaved, short hits and tails.
inline std::vector<double> drum_like_signal(std::int64_t frames, int channels, unsigned seed,
                                            std::int64_t period = 5000) {
  return drum_like_signal(frames, channels, seed, SampleLayout::interleaved, period, 800.0);
}

}  // namespace FendleTest
