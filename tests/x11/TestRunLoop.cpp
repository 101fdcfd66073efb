/*
 * Runs handlers on the thread that calls RunFor or RunUntil. Both repeat RunOnce, which polls
 * once, then calls the ready descriptors' handlers and after them the due timers'. Handlers may
 * change mFds and mTimers while they run, so each pass walks a list of its own and asks
 * IsRegistered before every call. Registering takes a reference; unregistering gives it back or,
 * with mKeepUnregistered on, moves it to the old lists, which CallUnregistered calls and the
 * destructor releases.
 */
#include "tests/x11/TestRunLoop.h"

#include <algorithm>

#include <poll.h>

using namespace vst3;

namespace windowtest {

TestRunLoop::~TestRunLoop() {
  // A plug-in that left handlers registered has failed its test already;
  // still give back the references.
  for (const Fd& f : mFds) f.handler->release();
  for (const Timer& t : mTimers) t.handler->release();
  for (Linux::IEventHandler* h : mOldFds) h->release();
  for (Linux::ITimerHandler* h : mOldTimers) h->release();
}

tresult TestRunLoop::queryInterface(const TUID queried, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!FUnknown::iid.matches(queried) && !Linux::IRunLoop::iid.matches(queried)) return kNoInterface;
  addRef();
  *obj = static_cast<Linux::IRunLoop*>(this);
  return kResultOk;
}

tresult TestRunLoop::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) {
  // A handler can be registered once as an event handler and once as a timer. An interval of 0 is
  // turned away, as such a timer would be due on every pass.
  if (!handler || fd < 0 || IsRegistered(handler)) return kInvalidArgument;
  handler->addRef();
  mFds.push_back({handler, fd});
  ++mRegistrations;
  return kResultTrue;
}

tresult TestRunLoop::unregisterEventHandler(Linux::IEventHandler* handler) {
  const auto found = std::find_if(mFds.begin(), mFds.end(), [&](const Fd& f) { return f.handler == handler; });
  if (found == mFds.end()) return kInvalidArgument;
  // Taken out of the list before the reference goes, since release may destroy the handler and
  // mFds must not hold a dead pointer.
  mFds.erase(found);
  if (mKeepUnregistered) {
    // The registration's reference moves along with the pointer, so no addRef is needed here.
    mOldFds.push_back(handler);
  } else {
    handler->release();
  }
  return kResultTrue;
}

tresult TestRunLoop::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) {
  if (!handler || milliseconds == 0 || IsRegistered(handler)) return kInvalidArgument;
  handler->addRef();
  // The first call comes a full interval after registering, not at once.
  mTimers.push_back({handler, milliseconds, Clock::now() + std::chrono::milliseconds(milliseconds)});
  ++mRegistrations;
  return kResultTrue;
}

tresult TestRunLoop::unregisterTimer(Linux::ITimerHandler* handler) {
  const auto found = std::find_if(mTimers.begin(), mTimers.end(), [&](const Timer& t) { return t.handler == handler; });
  if (found == mTimers.end()) return kInvalidArgument;
  mTimers.erase(found);
  if (mKeepUnregistered) {
    mOldTimers.push_back(handler);
  } else {
    handler->release();
  }
  return kResultTrue;
}

std::vector<Linux::TimerInterval> TestRunLoop::TimerIntervals() const {
  std::vector<Linux::TimerInterval> out;
  for (const Timer& t : mTimers) out.push_back(t.interval);
  return out;
}

int TestRunLoop::CallUnregistered() {
  // The old list keeps no descriptors, so the handler gets 0 in place of its own. The lists are
  // not emptied: a later call reaches the same handlers again and counts them again.
  for (Linux::IEventHandler* h : mOldFds) h->onFDIsSet(0);
  for (Linux::ITimerHandler* h : mOldTimers) h->onTimer();
  return static_cast<int>(mOldFds.size() + mOldTimers.size());
}

void TestRunLoop::RunFor(int ms) {
  RunUntil([] { return false; }, ms);
}

bool TestRunLoop::RunUntil(const std::function<bool()>& done, int ms) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
  // The condition is asked before the clock, so one that already holds succeeds even with ms at 0,
  // and one met during the last pass still counts.
  while (!done()) {
    if (Clock::now() >= until) return false;
    RunOnce(until);
  }
  return true;
}

void TestRunLoop::RunOnce(Clock::time_point until) {
  Clock::time_point wake = until;
  for (const Timer& t : mTimers) wake = std::min(wake, t.due);
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count();
  std::vector<pollfd> polled;
  for (const Fd& f : mFds) polled.push_back({f.fd, POLLIN, 0});
  // An overdue timer makes wait negative, which poll would take as no timeout at all, hence the
  // lower bound of 0. The cap of 50 lets RunUntil ask done() again even if no descriptor stirs: a
  // timer due in 40 ms waits 40, one due in 200 waits 50 and polls again.
  poll(polled.data(), polled.size(), static_cast<int>(std::clamp<long long>(wait, 0, 50)));
  std::vector<Fd> ready;
  for (std::size_t i = 0; i < polled.size(); ++i) {
    // Hang-ups and errors count as ready, so a handler hears of a closed connection too. Index i
    // fits both lists because no handler has run since polled was filled.
    if (polled[i].revents & (POLLIN | POLLHUP | POLLERR)) ready.push_back(mFds[i]);
  }
  CallReadable(ready);
  CallDueTimers();
}

// A handler may unregister itself or others from inside its call: each one
// is checked just before it is called and held while it runs.
void TestRunLoop::CallReadable(const std::vector<Fd>& ready) {
  for (const Fd& f : ready) {
    if (!IsRegistered(f.handler)) continue;
    f.handler->addRef();
    f.handler->onFDIsSet(f.fd);
    f.handler->release();
  }
}

void TestRunLoop::CallDueTimers() {
  const Clock::time_point now = Clock::now();
  std::vector<Linux::ITimerHandler*> due;
  for (Timer& t : mTimers) {
    if (t.due <= now) {
      due.push_back(t.handler);
      // Counted from now, not from the missed time, so a late loop makes one call instead of a
      // burst. A 40 ms timer due at 100 and seen at 190 is next due at 230.
      t.due = now + std::chrono::milliseconds(t.interval);
    }
  }
  for (Linux::ITimerHandler* handler : due) {
    // Compares addresses only, so a handler that an earlier one unregistered and destroyed is
    // skipped without being touched.
    if (!IsRegistered(handler)) continue;
    handler->addRef();
    handler->onTimer();
    handler->release();
  }
}

bool TestRunLoop::IsRegistered(Linux::IEventHandler* handler) const {
  return std::any_of(mFds.begin(), mFds.end(), [&](const Fd& f) { return f.handler == handler; });
}

bool TestRunLoop::IsRegistered(Linux::ITimerHandler* handler) const {
  return std::any_of(mTimers.begin(), mTimers.end(), [&](const Timer& t) { return t.handler == handler; });
}

}  // namespace windowtest
