/*
 * Pins down how filters are connected and pulled: running a filter first processes the sources on
 * its input ports, in port order, and a filter already processed in that pass is not computed
 * again. The probe filters count their computes and record the sizes they were asked for, which
 * makes order, reuse and early failure visible. The tests also fix the exact error messages and
 * what state a failed connection or pass leaves behind.
 */
#include "dsp/BaseFilter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/dsp/FilterHarness.h"

using FendleTest::ProbeFilter;
using FendleTest::set_rates;

namespace {

// Returns the text of the std::runtime_error the action throws, or a placeholder that matches none
// of the expected messages. An exception of another kind passes through and fails the test.
template <typename F>
std::string message_of(F&& action) {
  try {
    action();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no exception)";
}

const char* const kOutputPortMessage = "Output port does not exist for this filter";
const char* const kInputPortMessage = "Input port doesn't exist for this filter";
const char* const kRateMessage =
    "Input sample rate from this filter must be equal to the output sample rate of the connected "
    "filter";
const char* const kZeroRateMessage =
    "Output sampling rate is 0, must be non 0 to compute the needed size for filters processing";

TEST(BaseFilter, StartsPendingWithUnsetRatesAndUnconnectedPorts) {
  ProbeFilter f(3, 2);
  EXPECT_TRUE(f.is_pending());
  EXPECT_EQ(f.get_input_rate(), 0);
  EXPECT_EQ(f.get_output_rate(), 0);
  EXPECT_EQ(f.get_input_port_count(), 3);
  EXPECT_EQ(f.get_output_port_count(), 2);
  EXPECT_EQ(f.get_output_history(), 0);
  // Ports -1 and 3 do not exist on this filter; asking for them reports "unconnected" rather than
  // throwing.
  for (int port = -1; port <= 3; ++port) {
    EXPECT_EQ(f.get_connection(port), (std::pair<int, Fendle::BaseFilter*>(-1, nullptr)));
  }
}

TEST(BaseFilter, InputRateSetsTheOutputRateOnlyWhileItIsUnset) {
  ProbeFilter f(1, 1);
  // This call fills in both rates but counts as one configure, so the three setter calls in this
  // test add up to three.
  f.set_input_rate(44100);
  EXPECT_EQ(f.get_input_rate(), 44100);
  EXPECT_EQ(f.get_output_rate(), 44100);
  f.set_input_rate(48000);
  EXPECT_EQ(f.get_input_rate(), 48000);
  EXPECT_EQ(f.get_output_rate(), 44100);
  f.set_output_rate(96000);
  EXPECT_EQ(f.get_output_rate(), 96000);
  // Every rate setting reinitializes, which runs the configure hook.
  EXPECT_EQ(f.configures, 3);
}

TEST(BaseFilter, ConnectChecksPortsInOrderAndLeavesConnectionsUnchanged) {
  ProbeFilter source(0, 2);
  ProbeFilter target(2, 1);
  // A valid connection is made first, so that a failed attempt that overwrote port 0 would show.
  target.connect_input(0, &source, 1);
  const std::pair<int, Fendle::BaseFilter*> before(1, &source);
  struct Case {
    int input_port;
    int output_port;
    const char* message;
  };
  const Case cases[] = {
      {0, 5, kOutputPortMessage},  // reported first, even with a bad input port
      {7, 5, kOutputPortMessage}, {0, -1, kOutputPortMessage}, {0, 2, kOutputPortMessage},
      {2, 0, kInputPortMessage},  {-1, 0, kInputPortMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.input_port) + " <- " + std::to_string(c.output_port));
    EXPECT_EQ(message_of([&] { target.connect_input(c.input_port, &source, c.output_port); }),
              c.message);
    EXPECT_EQ(target.get_connection(0), before);
    EXPECT_EQ(target.get_connection(1), (std::pair<int, Fendle::BaseFilter*>(-1, nullptr)));
  }
  // A null source is reported like a missing output port, before anything reads from it.
  EXPECT_EQ(message_of([&] { target.connect_input(1, nullptr, 0); }), kOutputPortMessage);
}

TEST(BaseFilter, RateMismatchThrowsButKeepsTheConnectionAndAPassStillPullsIt) {
  ProbeFilter source(0, 1);
  ProbeFilter target(1, 1);
  // Two unset rates are equal.
  target.connect_input(0, &source, 0);
  source.set_input_rate(44100);
  // The connection is stored although the call throws, so catching the exception does not mean the
  // ports are unconnected.
  EXPECT_EQ(message_of([&] { target.connect_input(0, &source, 0); }), kRateMessage);
  EXPECT_EQ(target.get_connection(0), (std::pair<int, Fendle::BaseFilter*>(0, &source)));
  // Rates are compared only when connecting.
  target.set_input_rate(22050);
  target.set_output_rate(22050);
  // The target's own two rates are equal, so it asks for 8 frames; the source's 44100 plays no
  // part in that size.
  target.run(8);
  EXPECT_EQ(source.computes, 1);
  EXPECT_EQ(source.computed, 8);
}

TEST(BaseFilter, PassPullsSourcesDepthFirstInPortOrderAndEachFilterOnce) {
  // a feeds b and c; d reads b then c. a must compute once, before b and c.
  std::vector<std::string> log;
  ProbeFilter a(0, 1, &log, "a");
  ProbeFilter b(1, 1, &log, "b");
  ProbeFilter c(1, 1, &log, "c");
  ProbeFilter d(2, 1, &log, "d");
  b.connect_input(0, &a, 0);
  c.connect_input(0, &a, 0);
  d.connect_input(0, &b, 0);
  d.connect_input(1, &c, 0);
  set_rates({&a, &b, &c, &d}, 44100);
  d.run(16);
  // A second "a" in the log would mean that the shared source ran again for c.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
  for (ProbeFilter* f : {&a, &b, &c, &d}) {
    EXPECT_FALSE(f->is_pending());
  }
  // A new run makes the sources pending again, so the count rises by one per pass, not per
  // consumer.
  d.run(16);
  EXPECT_EQ(a.computes, 2);
}

TEST(BaseFilter, SeparateRunsOnTwoConsumersProcessTheSharedSourceTwice) {
  ProbeFilter source(0, 1);
  ProbeFilter left(1, 1);
  ProbeFilter right(1, 1);
  left.connect_input(0, &source, 0);
  right.connect_input(0, &source, 0);
  set_rates({&source, &left, &right}, 48000);
  left.run(32);
  right.run(64);
  // Each run starts a pass of its own, so the source computes twice. The recorded size is that of
  // the last compute, 64, not the sum.
  EXPECT_EQ(source.computes, 2);
  EXPECT_EQ(source.computed, 64);
}

TEST(BaseFilter, SharedSourceComputesOnceForTheFirstConsumersSize) {
  ProbeFilter source(0, 1);
  ProbeFilter first(1, 1);
  ProbeFilter second(1, 1);
  first.connect_input(0, &source, 0);
  second.connect_input(0, &source, 0);
  set_rates({&source, &first, &second}, 48000);
  first.mark_pending();
  second.mark_pending();
  // Unlike run, run_if_pending starts no new pass: the first call leaves the source processed, and
  // the second finds it done and uses it as it is, although it asks for another size.
  first.run_if_pending(32);
  second.run_if_pending(16);
  EXPECT_EQ(source.computes, 1);
  EXPECT_EQ(source.computed, 32);
  EXPECT_EQ(second.computed, 16);
}

TEST(BaseFilter, InputSizeFollowsTheRateRatioTruncated) {
  ProbeFilter source(0, 1);
  ProbeFilter upsampler(1, 1);
  upsampler.connect_input(0, &source, 0);
  set_rates({&source}, 22050);
  upsampler.set_input_rate(22050);
  upsampler.set_output_rate(44100);
  upsampler.run(511);
  // 511 * 22050 / 44100 is 255.5, and the fraction is dropped.
  EXPECT_EQ(source.computed, 255);
  EXPECT_EQ(upsampler.prepared_inputs, 255);
  EXPECT_EQ(upsampler.prepared_outputs, 511);
  EXPECT_EQ(upsampler.computed, 511);
}

TEST(BaseFilter, ZeroOutputRateFailsEveryPassEvenWhenAlreadyProcessed) {
  ProbeFilter unset(0, 1);
  EXPECT_EQ(message_of([&] { unset.run(4); }), kZeroRateMessage);
  EXPECT_EQ(unset.computes, 0);
  // A pass refused for its rate does not count as processed.
  EXPECT_TRUE(unset.is_pending());

  ProbeFilter f(0, 1);
  set_rates({&f}, 44100);
  f.run(4);
  ASSERT_FALSE(f.is_pending());
  // The filter has nothing left to do here, yet the call must still throw: the rate is checked
  // before the pending state.
  f.set_output_rate(0);
  EXPECT_EQ(message_of([&] { f.run_if_pending(4); }), kZeroRateMessage);
}

TEST(BaseFilter, UnconnectedPortFailsAfterLowerPortsWereProcessed) {
  ProbeFilter source0(0, 1);
  ProbeFilter source2(0, 1);
  ProbeFilter target(3, 1);
  target.connect_input(0, &source0, 0);
  target.connect_input(2, &source2, 0);
  set_rates({&source0, &source2, &target}, 44100);
  EXPECT_EQ(message_of([&] { target.run(8); }), "Input port 1 is not connected");
  // Ports are served in order, so port 0's source has already run when port 1 fails, while port
  // 2's source is never reached. A failed pass is therefore not undone.
  EXPECT_EQ(source0.computes, 1);
  EXPECT_FALSE(source0.is_pending());
  EXPECT_EQ(source2.computes, 0);
  EXPECT_EQ(target.computes, 0);
  EXPECT_TRUE(target.is_pending());
}

TEST(BaseFilter, FilterWithoutInputsProcessesOnlyItself) {
  ProbeFilter f(0, 1);
  set_rates({&f}, 44100);
  f.run(3);
  EXPECT_EQ(f.computes, 1);
  // With equal rates the input size equals the output size, even though there is no port to read
  // from.
  EXPECT_EQ(f.prepared_inputs, 3);
}

TEST(BaseFilter, NewInputPortsStartUnconnectedAndFailThePass) {
  ProbeFilter source(0, 1);
  ProbeFilter target(1, 1);
  target.connect_input(0, &source, 0);
  set_rates({&source, &target}, 44100);
  target.set_input_port_count(12);
  EXPECT_EQ(target.get_connection(0), (std::pair<int, Fendle::BaseFilter*>(0, &source)));
  // Ports 10 and 11 stay open. The lowest one is reported, and its two digits show that the
  // message carries the full port number.
  for (int port = 1; port < 10; ++port) {
    target.connect_input(port, &source, 0);
  }
  EXPECT_EQ(message_of([&] { target.run(8); }), "Input port 10 is not connected");
  target.set_input_port_count(1);
  // Shrinking back to one port drops the open ones, so the pass succeeds. The count is 1 because
  // the failed pass never reached the target's own compute.
  target.run(8);
  EXPECT_EQ(target.get_input_port_count(), 1);
  EXPECT_EQ(target.computes, 1);
}

}  // namespace
