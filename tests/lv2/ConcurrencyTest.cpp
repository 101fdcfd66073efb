// LV2 hosts may save an instance's state on their UI thread while its audio
// thread runs it (the state interface allows it). The save must neither
// stall nor disturb the run, and must read whole values; also run under
// ThreadSanitizer.
#include "tests/common/GoldenStateChunk.h"
#include "tests/lv2/Lv2Render.h"
#include "tests/lv2/Lv2State.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace lv2test;

TEST(Threads, StateSavedWhileRunningHoldsWholeValuesInRange) {
  Instance running;
  ASSERT_TRUE(running.Ready());
  const std::vector<float> input = DrumInput(64);
  std::atomic<bool> done{false};
  std::atomic<int> saves{0};
  std::thread audio([&] {
    // At least 3000 blocks, and on until the other thread has saved 200
    // times, however the machine schedules the two.
    for (int block = 0; block < 3000 || (saves < 200 && block < 10000000); ++block) {
      // Automation: the threshold and the link move every block.
      running.Param(6) = -40.0f + static_cast<float>(block % 400) * 0.1f;
      running.Param(1) = static_cast<float>(block / 50 % 2);
      std::copy_n(input.data(), 64, running.In(0));
      std::copy_n(input.data() + 64, 64, running.In(1));
      running.Run(64);
    }
    done = true;
  });
  bool whole = true;
  while (!done) {
    const StateBytes chunk = Chunk(running);
    ++saves;
    whole = whole && chunk.size() == GoldenStateChunk::kBytes;
    if (chunk.size() != GoldenStateChunk::kBytes) continue;
    const double threshold = DoubleAt(chunk, GoldenStateChunk::ValueOffset(6));
    const double link = DoubleAt(chunk, GoldenStateChunk::ValueOffset(1));
    whole = whole && threshold >= -40.0 && threshold <= 0.0 && (link == 0.0 || link == 1.0);
  }
  audio.join();
  EXPECT_TRUE(whole);
  EXPECT_GE(saves, 200);
  for (int c = 0; c < 2; ++c) {
    EXPECT_TRUE(std::all_of(running.Out(c), running.Out(c) + 64, [](float s) { return std::isfinite(s); }));
  }
}
