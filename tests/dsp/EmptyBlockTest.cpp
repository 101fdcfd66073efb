// Every filter writes nothing for a block of 0 frames.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dsp/ApplyGainFilter.h"
#include "dsp/AttackReleaseFilter.h"
#include "dsp/DryWetFilter.h"
#include "dsp/GainCompressorFilter.h"
#include "dsp/MiddleSideFilter.h"
#include "dsp/PowerFilter.h"
#include "dsp/SumFilter.h"
#include "dsp/VolumeFilter.h"
#include "tests/dsp/FilterHarness.h"

using FendleTest::set_rates;

namespace {

// Holds a factory rather than a filter, so each kind is built and configured only when its turn in
// the loop comes.
struct Kind {
  std::string name;
  std::function<std::unique_ptr<Fendle::TypedBaseFilter<double>>()> make;
};

TEST(EmptyBlock, NoFilterWritesAnythingForZeroFrames) {
  const std::vector<Kind> kinds = {
      {"MiddleSide", [] { return std::make_unique<Fendle::MiddleSideFilter<double>>(); }},
      {"Power",
       [] {
         auto f = std::make_unique<Fendle::PowerFilter<double>>(2);
         f->set_memory(0.5);
         return f;
       }},
      {"GainCompressor",
       [] {
         auto f = std::make_unique<Fendle::GainCompressorFilter<double>>(2);
         // At the initial ratio of 1 the curve is flat; 4 makes the gains depend on the input.
         f->set_ratio(4.0);
         return f;
       }},
      {"AttackRelease",
       [] {
         auto f = std::make_unique<Fendle::AttackReleaseFilter<double>>(2);
         f->set_attack(0.5);
         f->set_release(0.25);
         return f;
       }},
      {"ApplyGain", [] { return std::make_unique<Fendle::ApplyGainFilter<double>>(1); }},
      {"Volume",
       [] {
         auto f = std::make_unique<Fendle::VolumeFilter<double>>(2);
         f->set_volume(3.0);
         return f;
       }},
      {"Sum", [] { return std::make_unique<Fendle::SumFilter<double>>(); }},
      {"DryWet",
       [] {
         auto f = std::make_unique<Fendle::DryWetFilter<double>>(1);
         // An even mix makes the output depend on both inputs: the first sample is 0.5·0.5 +
         // 1.5·0.5 = 1.0.
         f->set_dry_wet(0.5);
         return f;
       }},
  };
  const std::vector<double> channel0 = {0.5, -1.0, 2.0, 0.25};
  const std::vector<double> channel1 = {1.5, 0.75, -0.5, 4.0};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    auto filter = kind.make();
    // Two separate channels instead of interleaved frames, which is why the data below is channel
    // 0 in full, then channel 1.
    Fendle::InPointerFilter<double> input(nullptr, 2, 0, false);
    set_rates({&input, filter.get()}, 44100);
    for (int i = 0; i < filter->get_input_port_count(); ++i) {
      // Filters with more than two inputs get the two channels in turn.
      filter->connect_input(i, &input, i % 2);
    }
    std::vector<double> data = channel0;
    data.insert(data.end(), channel1.begin(), channel1.end());
    input.set_pointer(data.data(), 4);
    // A real block first, so the outputs hold known samples that a stray write would change.
    filter->run(4);
    const int history = filter->get_output_history();
    std::vector<std::vector<double>> before;
    for (int j = 0; j < filter->get_output_port_count(); ++j) {
      const double* out = filter->get_output(j);
      // The copy starts at the history samples, which lie directly before the block, so it holds
      // history + 4 values.
      before.emplace_back(out - history, out + 4);
    }
    filter->run(0);
    for (int j = 0; j < filter->get_output_port_count(); ++j) {
      // The pointer is fetched again after the empty pass rather than reused from before it.
      const double* out = filter->get_output(j);
      // The history moves up to the end of the 4-frame block, the block stays.
      std::vector<double> after(out - history, out + 4);
      std::vector<double> expected = before[static_cast<std::size_t>(j)];
      if (history == 1) {
        // With one history sample, a copy of {h, a, b, c, d} must become {d, a, b, c, d}. Without
        // history the two copies must be equal.
        expected.front() = expected.back();
      }
      EXPECT_EQ(after, expected) << "output " << j;
    }
  }
}

}  // namespace
