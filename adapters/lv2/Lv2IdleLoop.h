#pragma once

#include "framework/IEventLoop.h"

#include <chrono>
#include <functional>
#include <vector>

// The editor's event loop inside an LV2 host: the host calls the UI's idle
// function on its UI thread, and each call runs the handlers of descriptors
// that are readable and of timers that are due, without waiting.
class Lv2IdleLoop final : public IEventLoop {
public:
  Handle AddFd(int fd, std::function<void()> onReadable) override;
  void RemoveFd(Handle handle) noexcept override;
  Handle AddTimer(int milliseconds, std::function<void()> onTimer) override;
  void RemoveTimer(Handle handle) noexcept override;

  // One pass, from the host's idle call.
  void Idle();
  bool Empty() const;

private:
  using Clock = std::chrono::steady_clock;
  struct Fd {
    Handle handle;
    int fd;
    std::function<void()> onReadable;
  };
  struct Timer {
    Handle handle;
    Clock::duration interval;
    Clock::time_point due;
    std::function<void()> onTimer;
  };

  const Fd* FindFd(Handle handle) const;
  Timer* FindTimer(Handle handle);

  std::vector<Fd> mFds;
  std::vector<Timer> mTimers;
  Handle mNext = 1;
};
