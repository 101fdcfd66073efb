#include "dsp/ZeroedArray.h"

#include <cstdint>
#include <limits>
#include <new>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace Fendle {

// Anonymous mappings are zero-filled on first touch on every system we build
// for; malloc and calloc give no such promise for memory they reuse, and
// zeroing it ourselves would touch every page.
template <typename T>
void* ZeroedArray<T>::allocate_zeroed(std::size_t count, std::size_t element_size) {
  if (count == 0) {
    return nullptr;
  }
  if (count > std::numeric_limits<std::size_t>::max() / element_size) {
    throw std::bad_alloc();
  }
  const std::size_t bytes = count * element_size;
#if defined(_WIN32)
  void* memory = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
#else
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) {
    throw std::bad_alloc();
  }
#endif
  return memory;
}

template <typename T>
void ZeroedArray<T>::release_zeroed(void* memory, std::size_t bytes) {
  if (memory == nullptr) {
    return;
  }
#if defined(_WIN32)
  (void)bytes;
  VirtualFree(memory, 0, MEM_RELEASE);
#else
  munmap(memory, bytes);
#endif
}

template class ZeroedArray<double>;
template class ZeroedArray<std::uint8_t>;

}  // namespace Fendle
