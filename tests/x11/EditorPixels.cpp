/*
 * Produces the expected side of the window tests: a reference picture drawn offscreen from the
 * controller's state, and the bar lengths a known tone must give. The tone's settings, samples and
 * expected rows form one calculation, so a change to one of them needs the others changed too.
 * MeterToneThread plays the tone while a window is open, and the bar checks compare a capture with
 * the computed rows.
 */
#include "tests/x11/EditorPixels.h"

#include "tests/x11/EditorLayout.h"

#include "graphics/IGraphics.h"
#include "plugin/FendleStereoCompressor.h"
#include "tools/vst3host/MemoryStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace windowtest {

std::vector<std::uint32_t> OffscreenRendering(vst3::IEditController& controller, float scale) {
  vst3host::MemoryStream state;
  EXPECT_EQ(controller.getControllerState(&state), vst3::kResultOk);
  // The same stream is written and then read, so its position has to return to the start.
  state.Rewind();
  auto* reference = new FendleStereoCompressor(IPlugInstanceInfo{});
  reference->initialize(nullptr);
  EXPECT_EQ(reference->setControllerState(&state), vst3::kResultOk);
  std::vector<std::uint32_t> pixels;
  if (IGraphics* gui = reference->GetGUI()) {
    gui->SetScale(scale);
    gui->DrawAll();
    // Without a GUI nothing is added, and the empty result fails the size check in
    // ExpectSamePixels.
    for (int i = 0; i < gui->WindowWidth() * gui->WindowHeight(); ++i) pixels.push_back(gui->Pixels()[i] & 0xFFFFFFu);
  }
  reference->terminate();
  static_cast<vst3::IComponent*>(reference)->release();
  return pixels;
}

void ExpectSamePixels(const std::vector<std::uint32_t>& captured, const std::vector<std::uint32_t>& expected,
                      const char* how) {
  // A fatal failure leaves this function, so the loop can index both vectors by one size.
  ASSERT_EQ(captured.size(), expected.size()) << how;
  int differing = 0;
  int first = -1;
  for (std::size_t i = 0; i < captured.size(); ++i) {
    if (captured[i] != expected[i]) {
      if (first < 0) first = static_cast<int>(i);
      ++differing;
    }
  }
  // The index becomes a position by rows of kWidth pixels: 2 * kWidth + 5 is (5, 2).
  EXPECT_EQ(differing, 0) << how << ": first at (" << first % kWidth << ", " << first / kWidth << ")";
}

void AddMeterSettings(vst3host::ParameterChanges& changes) {
  for (vst3::ParamID base : {CompressorParam::kAttack1, CompressorParam::kAttack2}) {
    changes.Add(base + 2, 0, std::sqrt(0.5));         // threshold -40 + 40 n^2 = -20 dB
    changes.Add(base + 3, 0, std::sqrt(3.0 / 99.0));  // ratio 1 + 99 n^2 = 4
    changes.Add(base + 4, 0, 0.0);                    // softness -4
  }
}

void FillMeterTone(moduletest::StereoBuffers<float>& buffers, int frames) {
  for (int n = 0; n < frames; ++n) {
    // The sign changes every 32 frames, so 256 frames hold four whole periods and repeated blocks
    // join without a break.
    const float left = (n / 32) % 2 ? -0.5f : 0.5f;
    buffers.in[0][static_cast<std::size_t>(n)] = left;
    buffers.in[1][static_cast<std::size_t>(n)] = left / 2;
  }
}

double MeterToneRows(int meter) {
  // These are the squares of 0.5 and 0.25. Against 0.01, which is -20 dB, the left is 13.98 dB
  // over; ratio 4 takes away 3/4 of that, 10.48 dB.
  const double power = meter == CompressorMeter::kReduction1 ? 0.25 : 0.0625;
  return 0.75 * 10.0 * std::log10(power / 0.01) * EditorLayout::kMeterPixelsPerDb;
}

// The thread uses the host by reference, so the host must outlive it. mStop is declared before
// mThread and is thus ready when the thread starts.
MeterToneThread::MeterToneThread(moduletest::PluginHost& host)
    : mThread([this, &host] {
        moduletest::StereoBuffers<float> buffers(256);
        FillMeterTone(buffers, 256);
        vst3host::ParameterChanges changes;
        AddMeterSettings(changes);
        host.Process(buffers, 256, &changes);
        while (!mStop) {
          host.Process(buffers, 256);
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
      }) {}

void MeterToneThread::Stop() {
  mStop = true;
  // The joinable test lets the destructor call Stop() again after a test has done so.
  if (mThread.joinable()) mThread.join();
}

bool BarsShowTheTone(const std::vector<std::uint32_t>& captured) {
  return std::abs(MeterBarRows(captured, 0) - MeterToneRows(0)) <= 1.0 &&
         std::abs(MeterBarRows(captured, 1) - MeterToneRows(1)) <= 1.0;
}

void ExpectBarsShowTheTone(const std::vector<std::uint32_t>& captured) {
  for (int meter = 0; meter < 2; ++meter) {
    EXPECT_NEAR(MeterBarRows(captured, meter), MeterToneRows(meter), 1.0) << "meter " << meter + 1;
  }
}

}  // namespace windowtest
