/*
 * Keeps one record per kind of swallowed failure in static storage: a running count, a tally the
 * audio thread leaves for later, and the text of a recent reason. Calls off the audio thread wait
 * for the record's flag, store the reason and go on to the writing; calls on it count, try the
 * flag once and return, leaving their tally for Report() to collect. The counters are relaxed
 * because no other data depends on them, while the flag's acquire and release order the accesses
 * to the text.
 */
#include "framework/Diagnostics.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>

#if FENDLE_DEV_LOG
#include <cstdio>
#include <cstdlib>
#include <cstring>
#endif

namespace {

constexpr std::size_t kReasonSize = 128;

// One kind's trace. The reason is copied in under a flag that the audio
// thread only tries: when another thread holds it, that reason is dropped
// and only counted.
struct Trace {
  std::atomic<unsigned> count{0};
  std::atomic<unsigned> unreportedOnAudioThread{0};
  std::atomic_flag busy;
  char reason[kReasonSize] = {};
};

static_assert(std::atomic<unsigned>::is_always_lock_free, "the audio thread counts without a lock");

// Constant initialisation makes the records usable before any dynamic initialiser runs, so a
// failure during static construction can already be counted.
constinit Trace gTraces[Diagnostics::kNumKinds];

void Lock(Trace& trace) noexcept {
  while (trace.busy.test_and_set(std::memory_order_acquire)) {
    std::this_thread::yield();
  }
}

void Unlock(Trace& trace) noexcept { trace.busy.clear(std::memory_order_release); }

void CopyReason(Trace& trace, const char* reason) noexcept {
  std::size_t i = 0;
  // The bound keeps one byte for the terminator: a reason of 200 characters stores 127 and ends at
  // index 127. A null reason stores an empty text.
  for (; reason && reason[i] != '\0' && i + 1 < kReasonSize; ++i) {
    trace.reason[i] = reason[i];
  }
  trace.reason[i] = '\0';
}

bool Valid(Diagnostics::Kind kind) noexcept {
  const int k = kind;
  return k >= 0 && k < Diagnostics::kNumKinds;
}

#if FENDLE_DEV_LOG
// Indexed by Kind, so the texts must stay in the enum's order.
const char* const kKindTexts[Diagnostics::kNumKinds] = {"the plug-in's handler threw", "a host call failed"};

bool LogWanted() noexcept {
  const char* value = std::getenv("FENDLE_LOG");
  return value && std::strcmp(value, "1") == 0;
}
#endif

// Not the audio thread.
void WriteLine([[maybe_unused]] Diagnostics::Kind kind, [[maybe_unused]] unsigned onAudioThread,
               [[maybe_unused]] const char* reason) noexcept {
#if FENDLE_DEV_LOG
  if (!LogWanted()) {
    return;
  }
  if (onAudioThread > 0) {
    std::fprintf(stderr, "fendle: %s %u time(s) on the audio thread, the latest: %s\n", kKindTexts[kind], onAudioThread,
                 reason);
  } else {
    std::fprintf(stderr, "fendle: %s: %s\n", kKindTexts[kind], reason);
  }
#endif
}

}  // namespace

void Diagnostics::Swallowed(Kind kind, const char* reason, bool onAudioThread) noexcept {
  if (!Valid(kind)) {
    return;
  }
  Trace& trace = gTraces[kind];
  trace.count.fetch_add(1, std::memory_order_relaxed);
  if (onAudioThread) {
    trace.unreportedOnAudioThread.fetch_add(1, std::memory_order_relaxed);
    // One attempt, never a wait. When it fails, the older text stays although both counters have
    // already risen.
    if (!trace.busy.test_and_set(std::memory_order_acquire)) {
      CopyReason(trace, reason);
      Unlock(trace);
    }
    return;
  }
  Lock(trace);
  CopyReason(trace, reason);
  Unlock(trace);
  Report();
  WriteLine(kind, 0, reason ? reason : "");
}

void Diagnostics::SwallowedCurrentException(Kind kind, bool onAudioThread) noexcept {
  // Rethrowing the exception being handled copies nothing.
  try {
    // A bare throw with no exception being handled ends the process through std::terminate, hence
    // the need for a surrounding catch block.
    throw;
  } catch (const std::exception& e) {
    Swallowed(kind, e.what(), onAudioThread);
  } catch (...) {
    Swallowed(kind, "an exception of no standard type", onAudioThread);
  }
}

unsigned Diagnostics::Count(Kind kind) noexcept {
  return Valid(kind) ? gTraces[kind].count.load(std::memory_order_relaxed) : 0;
}

std::string Diagnostics::LastReason(Kind kind) {
  if (!Valid(kind)) {
    return {};
  }
  Trace& trace = gTraces[kind];
  char copy[kReasonSize];
  Lock(trace);
  // The whole buffer is copied under the flag and the string built after its release, so an
  // allocation that is slow or throws never happens while the flag is held.
  std::copy(trace.reason, trace.reason + kReasonSize, copy);
  Unlock(trace);
  return copy;
}

void Diagnostics::Report() noexcept {
  for (int k = 0; k < kNumKinds; ++k) {
    Trace& trace = gTraces[k];
    // Reading and zeroing in one step means a failure arriving now falls to the next report, and
    // two threads reporting together cannot both write the same ones.
    const unsigned unreported = trace.unreportedOnAudioThread.exchange(0, std::memory_order_relaxed);
    if (unreported == 0) {
      continue;
    }
    char copy[kReasonSize];
    Lock(trace);
    std::copy(trace.reason, trace.reason + kReasonSize, copy);
    Unlock(trace);
    WriteLine(static_cast<Kind>(k), unreported, copy);
  }
}
