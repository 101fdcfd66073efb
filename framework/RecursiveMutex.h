#pragma once

#if defined(_WIN32)
// Only the synchronisation part: all of windows.h would bring its macros
// (LoadBitmap, min, max) to every source that sees the framework.
#include <windef.h>
// windef.h first.
#include <synchapi.h>
#else
#include <mutex>
#endif

// The plug-in mutex. Re-entrant because the framework holds it around a whole
// processing call or state restore and the plug-in's callbacks lock it again.
// A critical section on Windows: it takes no kernel object until two threads
// meet on it, as the host's own locks do.
class RecursiveMutex {
public:
#if defined(_WIN32)
  RecursiveMutex() { InitializeCriticalSection(&mSection); }
  ~RecursiveMutex() { DeleteCriticalSection(&mSection); }
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;
  void lock() { EnterCriticalSection(&mSection); }
  void unlock() { LeaveCriticalSection(&mSection); }
  bool try_lock() { return TryEnterCriticalSection(&mSection) != 0; }

private:
  CRITICAL_SECTION mSection;
#else
  void lock() { mMutex.lock(); }
  void unlock() { mMutex.unlock(); }
  bool try_lock() { return mMutex.try_lock(); }

private:
  std::recursive_mutex mMutex;
#endif
};
