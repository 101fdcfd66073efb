#pragma once
// The test host's IRunLoop, as a Linux host's UI loop would be: poll on the
// registered descriptors with the time to the next timer as the timeout,
// then call the handlers whose descriptor is readable and whose timer is
// due. Handlers are counted while registered, as a careful host keeps them.
#include "tools/vst3host/HostRefCount.h"
#include "vst3/IPlugView.h"

#include <chrono>
#include <functional>
#include <vector>

namespace windowtest {

class TestRunLoop final : public vst3::Linux::IRunLoop {
public:
  ~TestRunLoop();

  vst3::tresult PLUGIN_API queryInterface(const vst3::TUID queried, void** obj) override;
  vst3::uint32 PLUGIN_API addRef() override { return mRefs.Add(); }
  vst3::uint32 PLUGIN_API release() override { return mRefs.Drop(); }

  vst3::tresult PLUGIN_API registerEventHandler(vst3::Linux::IEventHandler* handler,
                                                vst3::Linux::FileDescriptor fd) override;
  vst3::tresult PLUGIN_API unregisterEventHandler(vst3::Linux::IEventHandler* handler) override;
  vst3::tresult PLUGIN_API registerTimer(vst3::Linux::ITimerHandler* handler,
                                         vst3::Linux::TimerInterval milliseconds) override;
  vst3::tresult PLUGIN_API unregisterTimer(vst3::Linux::ITimerHandler* handler) override;

  // Runs the loop for about ms milliseconds.
  void RunFor(int ms);
  // Runs the loop until done() or ms milliseconds have passed; done()'s answer.
  bool RunUntil(const std::function<bool()>& done, int ms);

  std::size_t FdCount() const { return mFds.size(); }
  std::size_t TimerCount() const { return mTimers.size(); }
  // Registrations ever accepted.
  int RegistrationCount() const { return mRegistrations; }
  // References held by others than the owner.
  vst3::uint32 ExtraRefs() const { return mRefs.Count() - 1; }
  std::vector<vst3::Linux::TimerInterval> TimerIntervals() const;

  // A careless host: keeps its references to handlers after they are
  // unregistered, and may still call them.
  void KeepUnregistered(bool keep) { mKeepUnregistered = keep; }
  // Calls every handler unregistered so far once more; how many there were.
  int CallUnregistered();

private:
  using Clock = std::chrono::steady_clock;
  struct Fd {
    vst3::Linux::IEventHandler* handler;
    int fd;
  };
  struct Timer {
    vst3::Linux::ITimerHandler* handler;
    vst3::Linux::TimerInterval interval;
    Clock::time_point due;
  };

  void RunOnce(Clock::time_point until);
  void CallReadable(const std::vector<Fd>& ready);
  void CallDueTimers();
  bool IsRegistered(vst3::Linux::IEventHandler* handler) const;
  bool IsRegistered(vst3::Linux::ITimerHandler* handler) const;

  vst3host::HostRefCount mRefs;
  std::vector<Fd> mFds;
  std::vector<Timer> mTimers;
  int mRegistrations = 0;
  bool mKeepUnregistered = false;
  std::vector<vst3::Linux::IEventHandler*> mOldFds;
  std::vector<vst3::Linux::ITimerHandler*> mOldTimers;
};

}  // namespace windowtest
