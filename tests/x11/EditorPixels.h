#pragma once
// What the window tests compare a real window with: the compressor's editor
// drawn offscreen in a given state, and the check that a capture shows
// exactly that. The same for the X11 and the Win32 window.
#include "tests/module/PluginHost.h"
#include "tests/x11/MeterBars.h"
#include "vst3/IEditController.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace windowtest {

// The editor of an in-process instance in the controller's state, drawn
// offscreen at the scale, 0x00RRGGBB row after row. The text is drawn by the
// platform's own font path, as the module's is.
std::vector<std::uint32_t> OffscreenRendering(vst3::IEditController& controller, float scale = 1.0f);

// Every pixel the same; on failure, how many differ and the first of them.
// `how` names the capture in the message.
void ExpectSamePixels(const std::vector<std::uint32_t>& captured, const std::vector<std::uint32_t>& expected,
                      const char* how = "capture");

// The meters' test: a square tone at -6 dB on the left and -12 dB on the
// right against thresholds of -20 dB at ratio 4 with the hardest knee.
// The changes set it up through the first block's queues; each bar then
// hangs 3/4 of the excess over the threshold, two pixels a dB.
void AddMeterSettings(vst3host::ParameterChanges& changes);
void FillMeterTone(moduletest::StereoBuffers<float>& buffers, int frames);
double MeterToneRows(int meter);

// The meters' tone processed on a thread of its own, as a host's audio
// thread does while the window is open: the first block carries the
// settings, then a block every 2 ms until the thread is stopped.
class MeterToneThread {
public:
  explicit MeterToneThread(moduletest::PluginHost& host);
  ~MeterToneThread() { Stop(); }
  MeterToneThread(const MeterToneThread&) = delete;
  MeterToneThread& operator=(const MeterToneThread&) = delete;

  void Stop();

private:
  std::atomic<bool> mStop{false};
  std::thread mThread;
};

// Whether both bars in a capture stand within a pixel of the tone's.
bool BarsShowTheTone(const std::vector<std::uint32_t>& captured);
// The same, as expectations naming the meter that is off.
void ExpectBarsShowTheTone(const std::vector<std::uint32_t>& captured);

}  // namespace windowtest
