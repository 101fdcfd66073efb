#include "dsp/PipelineGlobalSinkFilter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "dsp/InPointerFilter.h"
#include "dsp/OutPointerFilter.h"
#include "tests/dsp/FilterHarness.h"

using FendleTest::ProbeFilter;
using FendleTest::set_rates;

namespace {

TEST(PipelineGlobalSinkFilter, ListsEachFilterOnceInTheOrderAdded) {
  Fendle::PipelineGlobalSinkFilter sink;
  ProbeFilter a(0, 1);
  ProbeFilter b(0, 1);
  sink.add_filter(&a);
  sink.add_filter(&b);
  sink.add_filter(&a);
  sink.add_filter(nullptr);
  EXPECT_EQ(sink.get_filters(), (std::vector<Fendle::BaseFilter*>{&a, &b}));
  EXPECT_EQ(sink.get_input_port_count(), 0);
  EXPECT_EQ(sink.get_output_port_count(), 0);
  EXPECT_EQ(sink.get_sample_type(), 0);
  set_rates({&a, &b, &sink}, 44100);
  sink.run(16);
  EXPECT_EQ(a.computes, 1);
  EXPECT_EQ(b.computes, 1);
}

TEST(PipelineGlobalSinkFilter, SharedUpstreamFiltersProcessOncePerPass) {
  std::vector<double> in(2 * 256, 0.5);
  std::vector<double> out_left(256), out_right(256);
  Fendle::InPointerFilter<double> input(in.data(), 2, 256, false);
  std::vector<std::string> log;
  ProbeFilter shared(1, 2, &log, "shared");
  Fendle::OutPointerFilter<double> left(out_left.data(), 1, 256, false);
  Fendle::OutPointerFilter<double> right(out_right.data(), 1, 256, false);
  shared.connect_input(0, &input, 0);
  left.connect_input(0, &shared, 0);
  right.connect_input(0, &shared, 1);
  Fendle::PipelineGlobalSinkFilter sink;
  sink.add_filter(&left);
  sink.add_filter(&right);
  set_rates({&input, &shared, &left, &right, &sink}, 48000);
  sink.run(256);
  EXPECT_EQ(input.get_offset(), 256);
  EXPECT_EQ(shared.computes, 1);
  EXPECT_EQ(out_right, std::vector<double>(256, 0.5));
  sink.run(0);
  EXPECT_EQ(shared.computes, 2);
}

TEST(PipelineGlobalSinkFilter, AsksEachFilterForThePassSizeAtItsOwnRate) {
  ProbeFilter fast(0, 1);
  ProbeFilter same(0, 1);
  Fendle::PipelineGlobalSinkFilter sink;
  sink.add_filter(&fast);
  sink.add_filter(&same);
  set_rates({&same, &sink}, 44100);
  set_rates({&fast}, 88200);
  sink.run(100);
  EXPECT_EQ(fast.computed, 200);
  EXPECT_EQ(same.computed, 100);
}

TEST(PipelineGlobalSinkFilter, PassNeedsAnOutputRateEvenWithoutFilters) {
  Fendle::PipelineGlobalSinkFilter sink;
  EXPECT_THROW(
      {
        try {
          sink.run(8);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(),
                       "Output sampling rate is 0, must be non 0 to compute the needed size for "
                       "filters processing");
          throw;
        }
      },
      std::runtime_error);
  sink.set_input_rate(44100);
  EXPECT_NO_THROW(sink.run(8));
}

TEST(PipelineGlobalSinkFilter, FailingFilterStopsThePassAndTheNextPassMarksAgain) {
  ProbeFilter source(0, 1);
  ProbeFilter broken(2, 1);  // port 1 stays unconnected
  ProbeFilter later(0, 1);
  broken.connect_input(0, &source, 0);
  Fendle::PipelineGlobalSinkFilter sink;
  sink.add_filter(&broken);
  sink.add_filter(&later);
  set_rates({&source, &broken, &later, &sink}, 44100);
  EXPECT_THROW(sink.run(8), std::runtime_error);
  EXPECT_EQ(source.computes, 1);
  EXPECT_EQ(later.computes, 0);
  broken.connect_input(1, &source, 0);
  sink.run(8);
  EXPECT_EQ(source.computes, 2);
  EXPECT_EQ(broken.computes, 1);
  EXPECT_EQ(later.computes, 1);
}

}  // namespace
