#include "tests/module/PluginHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace moduletest;
using namespace vst3;

// The audio thread automates "Ratio ch1" while the UI thread reads and
// converts values: every read sees one of the values written, whole.
TEST(Threads, ControllerReadsValuesWholeWhileProcessWritesThem) {
  PluginHost host;
  ASSERT_TRUE(host.Ready() && host.Start(64));
  constexpr double kLow = 0.25;
  constexpr double kHigh = 0.75;
  const double initial = host.controller->getParamNormalized(7);
  std::atomic<bool> done{false};

  std::thread audio([&] {
    StereoBuffers<float> buffers(64);
    vst3host::ParameterChanges changes;
    for (int block = 0; block < 400; ++block) {
      FillTestSignal(buffers, 64, block * 64);
      changes.Clear();
      changes.Add(7, 0, block % 2 ? kHigh : kLow);
      changes.Add(kBypassId, 0, block % 50 == 0 ? 1.0 : 0.0);
      host.Process(buffers, 64, &changes);
    }
    done = true;
  });

  int reads = 0;
  int unexpected = 0;
  while (!done || reads < 100) {
    const double n = host.controller->getParamNormalized(7);
    if (n != kLow && n != kHigh && n != initial) ++unexpected;
    String128 text;
    host.controller->getParamStringByValue(7, n, text);
    host.controller->normalizedParamToPlain(7, n);
    host.controller->getParamNormalized(kBypassId);
    host.controller->setParamNormalized(8, (reads % 10) / 10.0);
    ++reads;
  }
  audio.join();
  EXPECT_EQ(unexpected, 0);
  EXPECT_GT(reads, 0);
}
