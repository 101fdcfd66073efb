// The editor's window on the UI thread while the audio thread processes and
// automates: run under ThreadSanitizer, this shows that values and greying
// the audio thread records reach the window's refreshes without a race.
#include "tests/x11/EditorWindow.h"

#include "tools/vst3host/ParameterChanges.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace vst3;
using namespace windowtest;

namespace {

TEST_F(EditorWindow, DragsClicksAndTypingBesideProcessingAndAutomation) {
  ASSERT_TRUE(mHost.Start(64));
  ASSERT_TRUE(Attach());
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    moduletest::StereoBuffers<float> buffers(64);
    vst3host::ParameterChanges changes;
    for (int block = 0; !stop; ++block) {
      moduletest::FillTestSignal(buffers, 64, block * 64);
      changes.Clear();
      changes.Add(kThreshold1, 0, (block % 20) / 20.0);
      changes.Add(kLinkChannels, 0, block % 40 < 20 ? 0.0 : 1.0);  // greys channel 2 and back
      mHost.Process(buffers, 64, &changes);
    }
  });

  Drag(kKnobX, kKnobY, -48);
  mWindow->Click(kSwitchX, kSwitchY);
  SettleUntil([&] { return Value(kMiddleSide) == 1.0; });
  mWindow->Click(kKnobX, kStripY);
  SettleUntil([&] { return mWindow->FocusedWindow() == mWindow->Child(); });
  mWindow->TypeText("20");
  SettleUntil([&] { return std::abs(Value(kAttack1) - std::sqrt(19.0 / 99.0)) < 1e-12; });
  mLoop.RunFor(300);
  stop = true;
  audio.join();

  EXPECT_EQ(Value(kMiddleSide), 1.0);
  EXPECT_NEAR(Value(kAttack1), std::sqrt(19.0 / 99.0), 1e-12);
  EXPECT_EQ(mView->removed(), kResultTrue);
}

}  // namespace
