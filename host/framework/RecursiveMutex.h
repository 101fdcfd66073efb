#pragma once

#include <mutex>

// The plug-in mutex. Re-entrant because the framework holds it around a whole
// processing call or state restore and the plug-in's callbacks lock it again.
class RecursiveMutex {
public:
  void lock() { mutex.lock(); }
  void unlock() { mutex.unlock(); }
  bool try_lock() { return mutex.try_lock(); }

private:
  std::recursive_mutex mutex;
};
