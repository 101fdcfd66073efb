// The meters read by an editor's thread while the audio thread publishes
// them: run under ThreadSanitizer, this finds a meter value shared without
// an atomic.
#include "plugin/FendleStereoCompressor.h"
#include "tests/common/StereoProcessData.h"

#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
