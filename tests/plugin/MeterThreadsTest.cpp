// The meters read by an editor's thread while the audio thread publishes
// them: run under ThreadSanitizer, this finds a meter value shared without
// an atomic.
#include "graphics/IGraphics.h"
#include "plugin/EditorLayout.h"
#include "plugin/FendleStereoCompressor.h"
#include "plugin/IReductionMeterControl.h"
#include "tests/common/StereoProcessData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using P = FendleStereoCompressor;

TEST(MeterThreads, AReaderSeesOnlyPublishedValuesWhileBlocksRun) {
  constexpr int kFrames = 64;
  auto* plug = new P(IPlugInstanceInfo{});
  plug->initialize(nullptr);
  vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample64, kFrames, 44100.0};
  ASSERT_EQ(plug->setupProcessing(&setup), vst3::kResultOk);
  plug->setProcessing(1);
  // Threshold -20 dB at ratio 4 over a square tone of 0.5: 10.5 dB.
  plug->ParamAt(P::kThreshold1)->SetPlain(-20.0);
  plug->ParamChanged(P::kThreshold1);
  plug->ParamAt(P::kRatio1)->SetPlain(4.0);
  plug->ParamChanged(P::kRatio1);

  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<double> left(kFrames, 0.5), right(kFrames, 0.5), outL(kFrames), outR(kFrames);
    double* in[2] = {left.data(), right.data()};
    double* out[2] = {outL.data(), outR.data()};
    StereoProcessData call(in, out, kFrames);
    for (int block = 0; block < 2000; ++block) {
      plug->SetBypassed(block % 500 >= 450);
      plug->process(&call.data);
    }
    plug->SetBypassed(false);
    for (int block = 0; block < 100; ++block) plug->process(&call.data);
    stop = true;
  });
  int outside = 0;
  while (!stop) {
    for (int i = 0; i < plug->NMeters(); ++i) {
      const double peak = plug->MeterAt(i)->TakePeak();
      const double value = plug->MeterAt(i)->Value();
      outside += !(peak >= 0.0 && peak <= 40.0) + !(value >= 0.0 && value <= 40.0);
    }
    std::this_thread::yield();
  }
  audio.join();
  EXPECT_EQ(outside, 0);
  EXPECT_NEAR(plug->MeterAt(P::kReduction1)->Value(), 10.4845, 0.01);
  EXPECT_LT(plug->MeterAt(P::kReduction2)->Value(), 0.01) << "channel 2 is below its threshold of 0 dB";
  plug->terminate();
  static_cast<vst3::IComponent*>(plug)->release();
}

// Rows of a meter's column that show its bar or its mark, in device pixels
// of the editor drawn at `scale`.
int BarRows(const IGraphics& gui, const EditorLayout::Meter& meter, double scale = 1.0) {
  const EditorLayout::Box box = EditorLayout::Bounds(meter);
  const std::uint32_t bar = IReductionMeterControl::kColors.bar.Packed();
  const std::uint32_t mark = IReductionMeterControl::kColors.mark.Packed();
  const int x = static_cast<int>(std::lround((box.left + box.right) / 2.0 * scale));
  int rows = 0;
  for (int y = static_cast<int>(std::lround(box.top * scale)); y < std::lround(box.bottom * scale); ++y) {
    const std::uint32_t p = gui.Pixels()[y * gui.WindowWidth() + x];
    rows += p == bar || p == mark;
  }
  return rows;
}

// The editor open on its own thread while a steady tone runs on the audio
// thread: each bar hangs as far as its compressor reduces, two pixels a dB.
TEST(MeterThreads, ASteadyToneShowsItsReductionInTheEditor) {
  constexpr int kFrames = 256;
  auto* plug = new P(IPlugInstanceInfo{});
  plug->initialize(nullptr);
  vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, kFrames, 44100.0};
  ASSERT_EQ(plug->setupProcessing(&setup), vst3::kResultOk);
  plug->setProcessing(1);
  for (int base : {P::kAttack1, P::kAttack2}) {
    plug->ParamAt(base + 2)->SetPlain(-20.0);  // threshold
    plug->ParamChanged(base + 2);
    plug->ParamAt(base + 3)->SetPlain(4.0);  // ratio
    plug->ParamChanged(base + 3);
    plug->ParamAt(base + 4)->SetPlain(-4.0);  // the hardest knee
    plug->ParamChanged(base + 4);
  }
  IGraphics* gui = plug->GetGUI();
  ASSERT_NE(gui, nullptr);
  gui->DrawAll();
  // -6 dB and -12 dB square tones: 3/4 of 14 and of 8 dB above the threshold.
  const double expected[] = {0.75 * 10 * std::log10(25.0), 0.75 * 10 * std::log10(6.25)};
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<float> left(kFrames), right(kFrames), outL(kFrames), outR(kFrames);
    for (int n = 0; n < kFrames; ++n) {
      left[n] = (n / 32) % 2 ? -0.5f : 0.5f;
      right[n] = left[n] / 2;
    }
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outL.data(), outR.data()};
    StereoProcessData call(in, out, kFrames);
    while (!stop) {
      plug->process(&call.data);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  for (int refresh = 0; refresh < 25; ++refresh) {
    std::this_thread::sleep_for(std::chrono::milliseconds(8));
    gui->Refresh();
  }
  stop = true;
  audio.join();
  for (const EditorLayout::Meter& meter : EditorLayout::kMeters) {
    SCOPED_TRACE(meter.caption);
    const double pixels = expected[meter.meter] * EditorLayout::kMeterPixelsPerDb;
    EXPECT_NEAR(BarRows(*gui, meter), pixels, 1.0);
  }
  // On a 200 % screen the bars are drawn at the scale too.
  gui->SetScale(2.0f);
  gui->Refresh();
  for (const EditorLayout::Meter& meter : EditorLayout::kMeters) {
    SCOPED_TRACE(meter.caption);
    const double pixels = expected[meter.meter] * EditorLayout::kMeterPixelsPerDb * 2.0;
    EXPECT_NEAR(BarRows(*gui, meter, 2.0), pixels, 2.0);
  }
  plug->terminate();
  static_cast<vst3::IComponent*>(plug)->release();
}

}  // namespace
