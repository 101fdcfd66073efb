// The audio thread processing and automating while the editor is dragged
// and clicked on a thread of its own and the host's controller thread sets
// and reads values: run under ThreadSanitizer, this finds any control or
// parameter state touched from two threads without atomics or the mutex.
#include "graphics/IControl.h"
#include "graphics/IGraphics.h"
#include "plugin/FendleStereoCompressor.h"
#include "tests/common/StereoProcessData.h"
#include "tools/vst3host/ParameterChanges.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using P = FendleStereoCompressor;

constexpr int kFrames = 64;
constexpr IMouseMod kLeft{true, false, false, false, false};

struct Instance {
  Instance() {
    plug->initialize(nullptr);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample64, kFrames, 44100.0};
    plug->setupProcessing(&setup);
    plug->setProcessing(1);
  }
  ~Instance() {
    plug->terminate();
    static_cast<vst3::IComponent*>(plug)->release();
  }
  P* plug = new P(IPlugInstanceInfo{});
};

void Automate(P& plug, const std::atomic<bool>& stop) {
  std::vector<double> left(kFrames, 0.25);
  std::vector<double> right(kFrames, -0.5);
  std::vector<double> outL(kFrames);
  std::vector<double> outR(kFrames);
  double* in[2] = {left.data(), right.data()};
  double* out[2] = {outL.data(), outR.data()};
  vst3host::ParameterChanges changes;
  StereoProcessData call(in, out, kFrames, &changes);
  for (int block = 0; !stop || block < 200; ++block) {
    changes.Clear();
    changes.Add(P::kLinkChannels, 0, block % 7 < 3 ? 1.0 : 0.0);
    changes.Add(P::kAttack1, 0, (block % 10) / 10.0);
    changes.Add(P::kThreshold2, 0, (block % 5) / 5.0);
    plug.process(&call.data);
  }
}

void WorkTheEditor(IGraphics& gui, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    gui.OnMouseDown(185, 40, kLeft);  // Attack ch1, automated meanwhile
    for (int step = 0; step < 8; ++step) {
      gui.OnMouseDrag(185, 40 - step, 0, step % 2 ? -3 : 2, kLeft);
      gui.Refresh();
    }
    gui.OnMouseUp(185, 30, kLeft);
    gui.OnMouseDown(185, 125, kLeft);  // Attack ch2, greyed and ungreyed meanwhile
    gui.OnMouseDrag(185, 120, 0, -5, kLeft);
    gui.OnMouseUp(185, 120, kLeft);
    gui.OnMouseDown(40, 130, kLeft);  // the link switch itself
    gui.OnMouseUp(40, 130, kLeft);
    gui.OnMouseWheel(320, 120, IMouseMod{}, 1.0);
    gui.OnMouseDown(320, 80, kLeft);  // Threshold ch1's value: the prompt
    for (int k = 0; k < 8; ++k) {
      gui.OnKeyDown(IGraphics::kKeyBackspace, IMouseMod{});
    }
    gui.OnKeyDown('-', IMouseMod{});
    gui.OnKeyDown('6', IMouseMod{});
    gui.OnKeyDown(IGraphics::kKeyEnter, IMouseMod{});
    gui.Refresh();
  }
}

}  // namespace

TEST(EditorThreads, EditorAudioAndControllerThreadsShareNothingUnguarded) {
  Instance instance;
  P& plug = *instance.plug;
  IGraphics* gui = plug.GetGUI();
  ASSERT_NE(gui, nullptr);
  gui->DrawAll();
  std::atomic<bool> stop{false};

  std::thread audio([&] { Automate(plug, stop); });
  std::thread controller([&] {
    for (int i = 0; !stop; ++i) {
      plug.setParamNormalized(P::kRatio1, (i % 10) / 10.0);
      vst3::String128 text;
      plug.getParamStringByValue(P::kAttack1, plug.getParamNormalized(P::kAttack1), text);
      std::this_thread::yield();
    }
  });
  std::thread editor([&] {
    WorkTheEditor(*gui, 60);
    stop = true;
  });
  editor.join();
  audio.join();
  controller.join();

  // Whatever the interleaving, the last state shows once the threads are done.
  gui->Refresh();
  const bool linked = plug.ParamAt(P::kLinkChannels)->PlainValue() >= 0.5;
  for (IControl* control : plug.channel2Controls) {
    EXPECT_EQ(control->IsGrayed(), linked);
    EXPECT_EQ(control->IsDrawnGrayed(), linked);
  }
  EXPECT_EQ(plug.ParamAt(P::kThreshold1)->PlainValue(), -6.0);
}
