#include "adapters/vst3/IPlugVST3RunLoop.h"

#include <algorithm>
#include <atomic>
#include <utility>

using namespace vst3;

// One registration's object as the host sees it: an fd handler or a timer
// handler, counted as the host may addRef and release it.
class IPlugVST3RunLoop::Handler final : public Linux::IEventHandler, public Linux::ITimerHandler {
public:
  Handler(bool isTimer, std::function<void()> callback) : mIsTimer(isTimer), mCallback(std::move(callback)) {}

  tresult PLUGIN_API queryInterface(const TUID queried, void** obj) noexcept override {
    if (!obj) {
      return kInvalidArgument;
    }
    *obj = nullptr;
    if (FUnknown::iid.matches(queried) || (mIsTimer ? ITimerHandler::iid : IEventHandler::iid).matches(queried)) {
      *obj = mIsTimer ? static_cast<void*>(static_cast<ITimerHandler*>(this))
                      : static_cast<void*>(static_cast<IEventHandler*>(this));
      addRef();
      return kResultOk;
    }
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() noexcept override { return ++mRefCount; }
  uint32 PLUGIN_API release() noexcept override {
    const uint32 count = --mRefCount;
    if (count == 0) {
      delete this;
    }
    return count;
  }

  void PLUGIN_API onFDIsSet(Linux::FileDescriptor) noexcept override { Call(); }
  void PLUGIN_API onTimer() noexcept override { Call(); }

  bool IsTimer() const { return mIsTimer; }
  // After this the host's calls do nothing; the callback itself stays until
  // the last reference goes, since it may be the one running.
  void Disable() { mEnabled = false; }

private:
  ~Handler() = default;

  void Call() noexcept {
    if (!mEnabled) {
      return;
    }
    // Keeps this object (and so the running callback) alive if the callback
    // removes its own registration.
    addRef();
    try {
      mCallback();
    } catch (...) {
      // Nothing may unwind into the host; a failed callback is retried at the
      // next event or tick.
    }
    release();
  }

  std::atomic<uint32> mRefCount{1};
  const bool mIsTimer;
  bool mEnabled = true;
  std::function<void()> mCallback;
};

IPlugVST3RunLoop::IPlugVST3RunLoop(Linux::IRunLoop& runLoop) : mRunLoop(runLoop) { mRunLoop.addRef(); }

IPlugVST3RunLoop::~IPlugVST3RunLoop() {
  while (!mRegistrations.empty()) {
    Remove(mRegistrations.back().handle);
  }
  mRunLoop.release();
}

IEventLoop::Handle IPlugVST3RunLoop::AddFd(int fd, std::function<void()> onReadable) {
  auto* handler = new Handler(false, std::move(onReadable));
  if (fd < 0 || mRunLoop.registerEventHandler(handler, fd) != kResultOk) {
    handler->release();
    return kNoHandle;
  }
  return Keep(handler);
}

IEventLoop::Handle IPlugVST3RunLoop::AddTimer(int milliseconds, std::function<void()> onTimer) {
  auto* handler = new Handler(true, std::move(onTimer));
  if (mRunLoop.registerTimer(handler, static_cast<Linux::TimerInterval>(std::max(1, milliseconds))) != kResultOk) {
    handler->release();
    return kNoHandle;
  }
  return Keep(handler);
}

void IPlugVST3RunLoop::RemoveFd(Handle handle) noexcept { Remove(handle); }

void IPlugVST3RunLoop::RemoveTimer(Handle handle) noexcept { Remove(handle); }

IEventLoop::Handle IPlugVST3RunLoop::Keep(Handler* handler) {
  try {
    mRegistrations.push_back({mLastHandle + 1, handler});
  } catch (...) {
    if (handler->IsTimer()) {
      mRunLoop.unregisterTimer(handler);
    } else {
      mRunLoop.unregisterEventHandler(handler);
    }
    handler->release();
    throw;
  }
  return ++mLastHandle;
}

void IPlugVST3RunLoop::Remove(Handle handle) noexcept {
  const auto found = std::find_if(mRegistrations.begin(), mRegistrations.end(),
                                  [handle](const Registration& r) { return r.handle == handle; });
  if (found == mRegistrations.end()) {
    return;
  }
  Handler* const handler = found->handler;
  mRegistrations.erase(found);
  handler->Disable();
  if (handler->IsTimer()) {
    mRunLoop.unregisterTimer(handler);
  } else {
    mRunLoop.unregisterEventHandler(handler);
  }
  handler->release();
}
