#pragma once
// What every VST3 host does with an editor's edits: each value performEdit
// reports goes back to the plug-in through the parameter queue of the next
// processing call. Here that call comes from a processing thread of its own,
// one block of the given size after the other, in real time, the way an
// audio device asks for them; the editor's thread only hands the values over.
#include "tests/module/PluginHost.h"
#include "tools/vst3host/ParameterChanges.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace windowtest {

class EditEcho {
public:
  // The host must have been started with blocks of at least `frames`.
  EditEcho(moduletest::PluginHost& host, int frames) : mHost(host), mFrames(frames), mThread([this] { Run(); }) {}
  ~EditEcho() {
    mStop = true;
    mThread.join();
  }
  EditEcho(const EditEcho&) = delete;
  EditEcho& operator=(const EditEcho&) = delete;

  // The editor's thread, from performEdit.
  void Add(vst3::ParamID id, double value) {
    std::scoped_lock lock(mMutex);
    mPending.emplace_back(id, value);
  }
  // Blocks processed so far; a process call that failed counts in Failures().
  int Blocks() const { return mBlocks; }
  int Failures() const { return mFailures; }
  // Waits until every value handed over has gone through a processing call.
  void Flush() {
    const int target = mBlocks + 2;
    while (mBlocks < target) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

private:
  void Run() {
    moduletest::StereoBuffers<float> buffers(mFrames);
    vst3host::ParameterChanges changes;
    const auto period = std::chrono::microseconds(static_cast<long long>(mFrames * 1e6 / 44100.0));
    auto due = std::chrono::steady_clock::now();
    for (int block = 0; !mStop; ++block) {
      std::vector<std::pair<vst3::ParamID, double>> values;
      {
        std::scoped_lock lock(mMutex);
        values.swap(mPending);
      }
      changes.Clear();
      for (const auto& [id, value] : values) changes.Add(id, 0, value);
      moduletest::FillTestSignal(buffers, mFrames, block * mFrames);
      if (mHost.Process(buffers, mFrames, &changes) != vst3::kResultOk) ++mFailures;
      ++mBlocks;
      due += period;
      std::this_thread::sleep_until(due);
    }
  }

  moduletest::PluginHost& mHost;
  const int mFrames;
  std::mutex mMutex;
  std::vector<std::pair<vst3::ParamID, double>> mPending;
  std::atomic<bool> mStop{false};
  std::atomic<int> mBlocks{0};
  std::atomic<int> mFailures{0};
  std::thread mThread;
};

}  // namespace windowtest
