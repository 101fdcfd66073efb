#include "dsp/SimdLevel.h"

#include <atomic>

namespace Fendle {

namespace {

SimdLevel detect() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  // The check includes the operating system's support for the wider
  // registers (it saves them on a context switch).
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) {
    return SimdLevel::avx2;
  }
#endif
  return SimdLevel::baseline;
}

std::atomic<SimdLevel>& current() {
  static std::atomic<SimdLevel> level{machine_simd_level()};
  return level;
}

}  // namespace

SimdLevel machine_simd_level() {
  static const SimdLevel level = detect();
  return level;
}

SimdLevel simd_level() { return current().load(std::memory_order_relaxed); }

bool force_simd_level(SimdLevel level) {
  if (level > machine_simd_level()) {
    return false;
  }
  current().store(level, std::memory_order_relaxed);
  return true;
}

}  // namespace Fendle
