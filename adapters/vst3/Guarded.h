#pragma once

#include "framework/Diagnostics.h"
#include "vst3/Types.h"

#include <new>

// The one way an exception becomes a result code at the host boundary: an
// exception must never unwind into the host. Running out of memory is the
// one failure a host can act on, so it keeps a code of its own; any other is
// counted in Diagnostics, which keeps its reason.
template <class Body>
vst3::tresult Guarded(Body&& body, bool onAudioThread = false) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return vst3::kOutOfMemory;
  } catch (...) {
    Diagnostics::SwallowedCurrentException(Diagnostics::kHostCallFailure, onAudioThread);
    return vst3::kInternalError;
  }
}

// process: the audio thread, where a failure is only counted.
template <class Body>
vst3::tresult GuardedAudio(Body&& body) noexcept {
  return Guarded(body, true);
}

// For methods that answer a value rather than a result code; such a caller
// hears of no failure, out of memory included. The value getters may run on
// any thread, the audio thread too, so their failures are only counted.
template <class Value, class Body>
Value GuardedValue(Value fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    Diagnostics::SwallowedCurrentException(Diagnostics::kHostCallFailure, true);
    return fallback;
  }
}
