#pragma once

#include "vst3/Types.h"

#include <new>

// The one way an exception becomes a result code at the host boundary: an
// exception must never unwind into the host. Running out of memory is the
// one failure a host can act on, so it keeps a code of its own.
template <class Body>
vst3::tresult Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return vst3::kOutOfMemory;
  } catch (...) {
    return vst3::kInternalError;
  }
}

// For methods that answer a value rather than a result code.
template <class Value, class Body>
Value GuardedValue(Value fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}
