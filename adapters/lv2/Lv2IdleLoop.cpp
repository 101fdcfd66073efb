/*
 * Keeps descriptor and timer handlers in two lists and runs the ready ones in one pass per idle
 * call. Both lists take their handles from one counter, so a handle names a single registration
 * across the two. A pass first notes the handles that are ready and only then calls out, because a
 * handler may change either list.
 */
#include "adapters/lv2/Lv2IdleLoop.h"

#include <poll.h>

#include <algorithm>

IEventLoop::Handle Lv2IdleLoop::AddFd(int fd, std::function<void()> onReadable) {
  mFds.push_back({mNext, fd, std::move(onReadable)});
  return mNext++;
}

void Lv2IdleLoop::RemoveFd(Handle handle) noexcept {
  std::erase_if(mFds, [handle](const Fd& f) { return f.handle == handle; });
}

IEventLoop::Handle Lv2IdleLoop::AddTimer(int milliseconds, std::function<void()> onTimer) {
  // Zero and negative intervals become 1 ms, so a due time always lies after the moment it is set.
  const auto interval = std::chrono::milliseconds(std::max(milliseconds, 1));
  mTimers.push_back({mNext, interval, Clock::now() + interval, std::move(onTimer)});
  return mNext++;
}

void Lv2IdleLoop::RemoveTimer(Handle handle) noexcept {
  std::erase_if(mTimers, [handle](const Timer& t) { return t.handle == handle; });
}

bool Lv2IdleLoop::Empty() const { return mFds.empty() && mTimers.empty(); }

const Lv2IdleLoop::Fd* Lv2IdleLoop::FindFd(Handle handle) const {
  const auto found = std::find_if(mFds.begin(), mFds.end(), [handle](const Fd& f) { return f.handle == handle; });
  return found == mFds.end() ? nullptr : &*found;
}

Lv2IdleLoop::Timer* Lv2IdleLoop::FindTimer(Handle handle) {
  const auto found =
      std::find_if(mTimers.begin(), mTimers.end(), [handle](const Timer& t) { return t.handle == handle; });
  return found == mTimers.end() ? nullptr : &*found;
}

// A handler may remove any registration, its own included: each is looked
// up again before its call, and called through a copy.
void Lv2IdleLoop::Idle() {
  std::vector<pollfd> polled;
  std::vector<Handle> handles;
  for (const Fd& f : mFds) {
    polled.push_back({f.fd, POLLIN, 0});
    handles.push_back(f.handle);
  }
  // The timeout of 0 makes poll return at once. If it fails, the descriptors are skipped and the
  // timers still run.
  if (!polled.empty() && poll(polled.data(), polled.size(), 0) > 0) {
    for (std::size_t i = 0; i < polled.size(); ++i) {
      const Fd* f = (polled[i].revents & (POLLIN | POLLHUP | POLLERR)) ? FindFd(handles[i]) : nullptr;
      if (f) {
        const std::function<void()> call = f->onReadable;
        call();
      }
    }
  }
  const Clock::time_point now = Clock::now();
  handles.clear();
  for (const Timer& t : mTimers) {
    if (t.due <= now) {
      handles.push_back(t.handle);
    }
  }
  for (Handle handle : handles) {
    // With a 30 ms interval, due at 100 and idled at 250, a timer runs once and is next due at
    // 280.
    if (Timer* t = FindTimer(handle)) {
      // A host that idles rarely gets one tick, not a burst of late ones.
      t->due = now + t->interval;
      // The new due time is set before the call: the handler may remove this timer or grow the
      // list, and t would then dangle.
      const std::function<void()> call = t->onTimer;
      call();
    }
  }
}
