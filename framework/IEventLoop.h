#pragma once

#include <functional>

// Where the host owns the event loop (Linux hosts), the editor gets all its
// input and time from it: the host watches file descriptors and runs timers
// on the editor's behalf and calls back on its UI thread. The editor starts
// no thread of its own.
//
// All calls and callbacks on the UI thread. A callback may remove its own
// registration; after a Remove call returns, that callback is not called again.
class IEventLoop {
public:
  // Names one registration. kNoHandle: the host refused it.
  using Handle = unsigned long long;
  static constexpr Handle kNoHandle = 0;

  IEventLoop() = default;
  IEventLoop(const IEventLoop&) = delete;
  IEventLoop& operator=(const IEventLoop&) = delete;
  virtual ~IEventLoop() = default;

  // Calls onReadable whenever fd has data to read, until RemoveFd. May throw
  // std::bad_alloc.
  virtual Handle AddFd(int fd, std::function<void()> onReadable) = 0;
  virtual void RemoveFd(Handle handle) noexcept = 0;
  // Calls onTimer about every milliseconds (at least 1), until RemoveTimer.
  // May throw std::bad_alloc.
  virtual Handle AddTimer(int milliseconds, std::function<void()> onTimer) = 0;
  virtual void RemoveTimer(Handle handle) noexcept = 0;
};
