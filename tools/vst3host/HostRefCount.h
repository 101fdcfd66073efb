#pragma once
#include "vst3/Types.h"

#include <atomic>

namespace vst3host {

// The reference count of an object the host owns (on the stack or in a
// member). It starts at 1 for the owner and never deletes: a plug-in that
// keeps or drops one reference too many must not free host memory. Tests read
// count() to see that a plug-in's addRef and release calls balance.
class HostRefCount {
public:
  vst3::uint32 Add() { return mCount.fetch_add(1, std::memory_order_relaxed) + 1; }

  // A release beyond the owner's reference is a plug-in fault; stop at zero
  // rather than wrap around.
  vst3::uint32 Drop() {
    vst3::uint32 current = mCount.load(std::memory_order_relaxed);
    while (current > 0 && !mCount.compare_exchange_weak(current, current - 1, std::memory_order_acq_rel)) {
    }
    return current > 0 ? current - 1 : 0;
  }

  vst3::uint32 Count() const { return mCount.load(std::memory_order_acquire); }

private:
  std::atomic<vst3::uint32> mCount{1};
};

}  // namespace vst3host
