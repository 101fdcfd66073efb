#pragma once
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// A broken promise of the plug-in: reported and ended like a crash, so that
// libFuzzer keeps the input that shows it.
[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
  std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(condition) ((condition) ? static_cast<void>(0) : ::fuzz::Fail(#condition, __FILE__, __LINE__))
