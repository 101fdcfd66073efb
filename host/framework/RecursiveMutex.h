#pragma once

#include <mutex>

// The plug-in mutex. Re-entrant because the framework holds it around a whole
// processing call or state restore and the plug-in's callbacks lock it again.
class RecursiveMutex {
public:
  void lock() { mMutex.lock(); }
  void unlock() { mMutex.unlock(); }
  bool try_lock() { return mMutex.try_lock(); }

private:
  std::recursive_mutex mMutex;
};
