#include "dsp/PipelineGlobalSinkFilter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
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
  // A filter already in the list and a null pointer are both ignored, so neither makes a filter
  // run twice nor breaks the pass.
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
  // Had both outputs pulled the input separately, it would have moved on by 512.
  EXPECT_EQ(input.get_offset(), 256);
  EXPECT_EQ(shared.computes, 1);
  EXPECT_EQ(out_right, std::vector<double>(256, 0.5));
  // An empty pass still reaches the filters; they compute a block of size 0.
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
  // The size counts frames at the sink's rate: 100 at 44100 are 200 at 88200.
  sink.run(100);
  EXPECT_EQ(fast.computed, 200);
  EXPECT_EQ(same.computed, 100);
}

TEST(PipelineGlobalSinkFilter, PassNeedsAnOutputRateEvenWithoutFilters) {
  Fendle::PipelineGlobalSinkFilter sink;
  // The inner catch checks the message and throws again, so that the outer macro still sees the
  // exception's type.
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
  // Setting the input rate is enough here: with no output rate given, the sink takes it over for
  // its output as well.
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
  // The broken filter pulls port 0, so the source runs, then stops at the open port 1. The
  // exception leaves the sink before it gets to the next listed filter.
  EXPECT_THROW(sink.run(8), std::runtime_error);
  EXPECT_EQ(source.computes, 1);
  EXPECT_EQ(later.computes, 0);
  broken.connect_input(1, &source, 0);
  // The source finished in the failed pass, but the new pass marks it pending again, so it runs a
  // second time instead of serving its old block. Feeding both ports of one filter, it still runs
  // once.
  sink.run(8);
  EXPECT_EQ(source.computes, 2);
  EXPECT_EQ(broken.computes, 1);
  EXPECT_EQ(later.computes, 1);
}

// A probe whose compute can be made to fail, as an allocation can.
class FailingProbe : public ProbeFilter {
public:
  using ProbeFilter::ProbeFilter;
  bool fail = false;

protected:
  // Fails before the base class gets to record anything, so a failed call is missing from
  // `computes` and from the log.
  void compute(std::int64_t size) override {
    if (fail) {
      throw std::runtime_error("failed");
    }
    ProbeFilter::compute(size);
  }
};

// Passes after the first one reuse what the first found out about the graph;
// every change between passes must still show in the next one, exactly as a
// pass that pulls through the connections would have it.
TEST(PipelineGlobalSinkFilter, EveryPassFollowsTheGraphAsItIsNow) {
  std::vector<std::string> log;
  ProbeFilter a(0, 1, &log, "a");
  ProbeFilter b(0, 1, &log, "b");
  ProbeFilter shared(2, 2, &log, "shared");
  ProbeFilter left(1, 1, &log, "left");
  ProbeFilter right(1, 1, &log, "right");
  shared.connect_input(0, &a, 0);
  shared.connect_input(1, &b, 0);
  left.connect_input(0, &shared, 0);
  right.connect_input(0, &shared, 1);
  Fendle::PipelineGlobalSinkFilter sink;
  sink.add_filter(&left);
  sink.add_filter(&right);
  set_rates({&a, &b, &shared, &left, &right, &sink}, 44100);
  // Empties the log first, so it holds one pass. When the pass throws, nothing is returned, but
  // `log` still shows how far it got.
  const auto pass = [&](std::int64_t size) {
    log.clear();
    sink.run(size);
    return log;
  };
  using Log = std::vector<std::string>;
  // Sources come before their readers, in port order: left pulls shared, which pulls a and b; when
  // right asks, shared is already done.
  EXPECT_EQ(pass(16), (Log{"a", "b", "shared", "left", "right"}));
  EXPECT_EQ(pass(8), (Log{"a", "b", "shared", "left", "right"}));
  EXPECT_EQ(shared.computed, 8);

  // Rewired: right reads b directly, shared only feeds left.
  right.connect_input(0, &b, 0);
  EXPECT_EQ(pass(8), (Log{"a", "b", "shared", "left", "right"}));
  // Now shared reads a on both ports, so right is the sole reader of b, and b moves behind left.
  shared.connect_input(1, &a, 0);
  EXPECT_EQ(pass(8), (Log{"a", "shared", "left", "b", "right"}));
  // The reader is handed the source's own buffer, not a copy, and it must be the buffer of the new
  // source.
  EXPECT_EQ(right.in(0), b.out(0));

  // A filter added to the list.
  ProbeFilter extra(1, 1, &log, "extra");
  set_rates({&extra}, 44100);
  extra.connect_input(0, &a, 0);
  sink.add_filter(&extra);
  EXPECT_EQ(pass(8), (Log{"a", "shared", "left", "b", "right", "extra"}));

  // Unequal rates on one filter: it pulls half the block from its source.
  shared.set_input_rate(22050);
  EXPECT_EQ(pass(8), (Log{"a", "shared", "left", "b", "right", "extra"}));
  EXPECT_EQ(a.computed, 4);
  EXPECT_EQ(shared.prepared_inputs, 4);
  EXPECT_EQ(shared.computed, 8);
  shared.set_input_rate(44100);
  EXPECT_EQ(pass(8), (Log{"a", "shared", "left", "b", "right", "extra"}));
  EXPECT_EQ(a.computed, 8);

  // A new, unconnected port fails the pass where pulling finds it.
  shared.set_input_port_count(3);
  shared.connect_input(0, &a, 0);
  shared.connect_input(1, &b, 0);
  EXPECT_THROW(pass(8), std::runtime_error);
  // Both connected sources have run before port 2 is found open; shared itself and everything
  // behind it have not.
  EXPECT_EQ(log, (Log{"a", "b"}));
  shared.connect_input(2, &b, 0);
  EXPECT_EQ(pass(8), (Log{"a", "b", "shared", "left", "right", "extra"}));

  // A rate of 0 fails every pass.
  left.set_output_rate(0);
  EXPECT_THROW(pass(8), std::runtime_error);
}

TEST(PipelineGlobalSinkFilter, FilterFailingInARepeatedPassLeavesItAndLaterOnesPending) {
  ProbeFilter source(0, 1);
  FailingProbe middle(1, 1);
  ProbeFilter end(1, 1);
  ProbeFilter other(0, 1);
  middle.connect_input(0, &source, 0);
  end.connect_input(0, &middle, 0);
  Fendle::PipelineGlobalSinkFilter sink;
  sink.add_filter(&end);
  sink.add_filter(&other);
  set_rates({&source, &middle, &end, &other, &sink}, 44100);
  // A first pass that succeeds, so the failure below hits a pass that reuses what this one found
  // out.
  sink.run(8);
  middle.fail = true;
  EXPECT_THROW(sink.run(8), std::runtime_error);
  EXPECT_FALSE(source.is_pending());
  // A filter stops being pending once its compute has returned, so the one that threw keeps the
  // mark, as do its reader and the listed filter not yet reached.
  EXPECT_TRUE(middle.is_pending());
  EXPECT_TRUE(end.is_pending());
  EXPECT_TRUE(other.is_pending());
  EXPECT_EQ(source.computes, 2);
  EXPECT_EQ(other.computes, 1);
  middle.fail = false;
  sink.run(8);
  // The source has run in all three passes. The others have 2, because the failed pass either did
  // not reach them or threw before counting.
  EXPECT_EQ(source.computes, 3);
  EXPECT_EQ(middle.computes, 2);
  EXPECT_EQ(end.computes, 2);
  EXPECT_EQ(other.computes, 2);
}

// A kind of filter with a paired compute that shows where the pass ran it:
// "(" and ")" around the two filters' own computes. Its buffers can be made
// to fail, as an allocation can; a paired kind's compute never throws.
class PairingProbe : public ProbeFilter {
public:
  PairingProbe(int ins, int outs, std::vector<std::string>* log, std::string name)
      : ProbeFilter(ins, outs, log, std::move(name)), log_(log) {
    paired_compute = &pairing;
  }
  bool fail = false;

protected:
  void prepare_outputs(std::int64_t size) override {
    if (fail) {
      throw std::runtime_error("failed");
    }
    ProbeFilter::prepare_outputs(size);
  }

private:
  static void compute_both(Fendle::BaseFilter& a, Fendle::BaseFilter& b,
                           std::int64_t size) noexcept {
    auto& first = static_cast<PairingProbe&>(a);
    auto& second = static_cast<PairingProbe&>(b);
    first.log_->push_back("(");
    first.compute(size);
    second.compute(size);
    first.log_->push_back(")");
  }
  static const PairedCompute pairing;

  std::vector<std::string>* log_;
};

const PairingProbe::PairedCompute PairingProbe::pairing = {&typeid(PairingProbe),
                                                           &PairingProbe::compute_both};

// A class derived from a paired kind, whose compute the kind's pair would skip.
class DerivedPairingProbe : public PairingProbe {
public:
  using PairingProbe::PairingProbe;
};

// The replayed pass runs two independent filters of a paired kind in one call,
// at the second one's place; the pulled pass (and any graph where one of the
// two reads the other, directly or through a filter in between) runs them one
// by one. Either way every filter gets the block the pulled pass gives it.
TEST(PipelineGlobalSinkFilter, RepeatedPassesPairIndependentFiltersOfAPairedKind) {
  std::vector<std::string> log;
  ProbeFilter source(0, 1, &log, "source");
  PairingProbe one(1, 1, &log, "one");
  ProbeFilter between(1, 1, &log, "between");
  PairingProbe two(1, 1, &log, "two");
  ProbeFilter end(3, 1, &log, "end");
  one.connect_input(0, &source, 0);
  between.connect_input(0, &source, 0);
  two.connect_input(0, &source, 0);
  end.connect_input(0, &one, 0);
  end.connect_input(1, &between, 0);
  end.connect_input(2, &two, 0);
  Fendle::PipelineGlobalSinkFilter sink;
  sink.add_filter(&end);
  set_rates({&source, &one, &between, &two, &end, &sink}, 44100);
  const auto pass = [&](std::int64_t size) {
    log.clear();
    sink.run(size);
    return log;
  };
  using Log = std::vector<std::string>;
  // The pulled pass: unequal rates on a filter outside the two make the sink pull.
  end.set_input_rate(22050);
  EXPECT_EQ(pass(8), (Log{"source", "one", "between", "two", "end"}));
  end.set_input_rate(44100);
  EXPECT_EQ(pass(8), (Log{"source", "between", "(", "one", "two", ")", "end"}));
  EXPECT_EQ(pass(4), (Log{"source", "between", "(", "one", "two", ")", "end"}));
  EXPECT_EQ(two.in(0), source.out(0));
  EXPECT_EQ(end.in(0), one.out(0));
  EXPECT_EQ(one.computed, 4);

  // The filter in between reads the first: the first runs where it stands.
  between.connect_input(0, &one, 0);
  EXPECT_EQ(pass(8), (Log{"source", "one", "between", "two", "end"}));
  // The second reads the first through the one in between.
  two.connect_input(0, &between, 0);
  EXPECT_EQ(pass(8), (Log{"source", "one", "between", "two", "end"}));
  // The second reads the first directly.
  between.connect_input(0, &source, 0);
  two.connect_input(0, &one, 0);
  EXPECT_EQ(pass(8), (Log{"source", "one", "between", "two", "end"}));
  // Independent again.
  two.connect_input(0, &source, 0);
  EXPECT_EQ(pass(8), (Log{"source", "between", "(", "one", "two", ")", "end"}));

  // Filters of a class derived from the kind are never paired.
  DerivedPairingProbe three(1, 1, &log, "three");
  DerivedPairingProbe four(1, 1, &log, "four");
  set_rates({&three, &four}, 44100);
  three.connect_input(0, &source, 0);
  four.connect_input(0, &source, 0);
  end.connect_input(0, &three, 0);
  end.connect_input(2, &four, 0);
  EXPECT_EQ(pass(8), (Log{"source", "three", "between", "four", "end"}));
}

// A filter failing between the two filters of a pair: the first had run in
// the pulled pass, so it has run here too, once, and is not pending.
TEST(PipelineGlobalSinkFilter, FilterFailingInsideAPairLeavesThePulledPassState) {
  std::vector<std::string> log;
  ProbeFilter source(0, 1, &log, "source");
  PairingProbe one(1, 1, &log, "one");
  FailingProbe between(1, 1, &log, "between");
  PairingProbe two(1, 1, &log, "two");
  ProbeFilter end(3, 1, &log, "end");
  one.connect_input(0, &source, 0);
  between.connect_input(0, &source, 0);
  two.connect_input(0, &source, 0);
  end.connect_input(0, &one, 0);
  end.connect_input(1, &between, 0);
  end.connect_input(2, &two, 0);
  Fendle::PipelineGlobalSinkFilter sink;
  sink.add_filter(&end);
  set_rates({&source, &one, &between, &two, &end, &sink}, 44100);
  sink.run(8);
  for (bool* fail : {&between.fail, &two.fail}) {
    SCOPED_TRACE(fail == &two.fail ? "the second fails" : "the filter in between fails");
    const int computes = one.computes;
    *fail = true;
    EXPECT_THROW(sink.run(8), std::runtime_error);
    *fail = false;
    EXPECT_EQ(one.computes, computes + 1);
    EXPECT_FALSE(source.is_pending());
    EXPECT_FALSE(one.is_pending());
    EXPECT_EQ(between.is_pending(), fail == &between.fail);
    EXPECT_TRUE(two.is_pending());
    EXPECT_TRUE(end.is_pending());
    sink.run(8);
    EXPECT_EQ(one.computes, computes + 2);
    EXPECT_FALSE(end.is_pending());
  }
}

}  // namespace
