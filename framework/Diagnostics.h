#pragma once

#include <string>

// A quiet trace of the failures the plug-in swallows so that none reaches the
// host: an exception from the plug-in's handler, or one a host call turned
// into a result code. Each kind keeps a count and the reason of its latest
// failure for the process, for tests and tools to read.
//
// Nothing is written anywhere in a shipped build: the module reads no
// environment and writes no log. A build configured with FENDLE_DEV_LOG
// (debug and sanitizer builds) writes one line per failure to stderr while
// the environment has FENDLE_LOG=1.
//
// The audio thread only counts: no lock it could wait for, no allocation, no
// I/O. Its failures are written later, from another thread, by the next
// failure there or by Report().
class Diagnostics {
public:
  enum Kind {
    kHandlerFailure,   // the plug-in's ParamChanged threw
    kHostCallFailure,  // a host call failed and answered with a result code
    kNumKinds
  };

  // Counts a failure and keeps its reason (the first 127 bytes). Any thread;
  // onAudioThread: the caller is inside the host's audio call.
  static void Swallowed(Kind kind, const char* reason, bool onAudioThread) noexcept;
  // The same for the exception being handled: call it inside a catch block.
  static void SwallowedCurrentException(Kind kind, bool onAudioThread) noexcept;

  static unsigned Count(Kind kind) noexcept;
  // Empty while none was counted. Not the audio thread.
  static std::string LastReason(Kind kind);

  // Writes what the audio thread counted since the last report, as one line
  // per kind (development builds with FENDLE_LOG=1 only). Not the audio
  // thread; the adapters call it from the host's UI-thread calls.
  static void Report() noexcept;
};
