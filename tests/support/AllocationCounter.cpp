#include "tests/support/AllocationCounter.h"

#include <cstddef>

// Declared here: GCC's sanitizer runtimes have it, but GCC ships no header.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer runtime's name
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));

namespace testsupport {
namespace {

thread_local int gOpenScopes = 0;
thread_local long gAllocations = 0;

void OnMalloc(const volatile void*, std::size_t) {
  if (gOpenScopes > 0) {
    ++gAllocations;
  }
}

void OnFree(const volatile void*) {}

}  // namespace

AllocationCounter::Scope::Scope() : mStart(gAllocations) { ++gOpenScopes; }

AllocationCounter::Scope::~Scope() { --gOpenScopes; }

long AllocationCounter::Scope::Count() const { return gAllocations - mStart; }

bool AllocationCounter::Install() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
  return installed;
}

}  // namespace testsupport
