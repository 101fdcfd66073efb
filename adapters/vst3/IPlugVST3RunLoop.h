#pragma once

#include "framework/IEventLoop.h"
#include "vst3/IPlugView.h"

#include <vector>

// The editor's event loop over a Linux host's IRunLoop: each registration is
// one IEventHandler or ITimerHandler object of ours, registered with the host
// and unregistered on removal or, at the latest, when this object goes.
// Holds a reference to the run loop for its whole life.
//
// UI thread only, like the host's callbacks. A host that keeps a reference to
// one of our handlers after unregistering it may still call it: the handler
// then does nothing.
class IPlugVST3RunLoop final : public IEventLoop {
public:
  explicit IPlugVST3RunLoop(vst3::Linux::IRunLoop& runLoop);
  ~IPlugVST3RunLoop() override;

  Handle AddFd(int fd, std::function<void()> onReadable) override;
  void RemoveFd(Handle handle) noexcept override;
  Handle AddTimer(int milliseconds, std::function<void()> onTimer) override;
  void RemoveTimer(Handle handle) noexcept override;

private:
  class Handler;
  struct Registration {
    Handle handle;
    Handler* handler;  // our reference
  };

  Handle Keep(Handler* handler);
  void Remove(Handle handle) noexcept;

  vst3::Linux::IRunLoop& mRunLoop;
  std::vector<Registration> mRegistrations;
  Handle mLastHandle = kNoHandle;
};
