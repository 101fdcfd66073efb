#pragma once
// A float array of 2^31 frames whose pieces all share one small piece of
// memory, so that a host block near the 32-bit frame limit costs no more
// than a few megabytes. Only a 64-bit process has the address space for it:
// elsewhere Data() is null.
#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace moduletest {

class AliasedHugeBuffer {
public:
  static constexpr std::size_t kPiece = 16u << 20;
  static constexpr std::uint64_t kBytes = (std::uint64_t{1} << 31) * sizeof(float);
  static constexpr bool kPossible = sizeof(void*) >= 8;

  AliasedHugeBuffer() {
    if constexpr (kPossible) Map();
  }
  ~AliasedHugeBuffer() { Unmap(); }
  AliasedHugeBuffer(const AliasedHugeBuffer&) = delete;
  AliasedHugeBuffer& operator=(const AliasedHugeBuffer&) = delete;

  float* Data() const { return reinterpret_cast<float*>(mBase); }

private:
  static constexpr std::size_t kPieces = static_cast<std::size_t>(kBytes / kPiece);
  // Wraps to nothing in a 32-bit process, which never maps.
  static constexpr std::size_t kMapBytes = static_cast<std::size_t>(kBytes);

#if defined(_WIN32)
  // Windows maps a view only into free address space: find a free range
  // large enough, give it back, and map the views into it one after another.
  // Another thread could take part of it in between, so try a few ranges.
  void Map() {
    mSection =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(kPiece), nullptr);
    if (!mSection) return;
    for (int attempt = 0; attempt < 4 && !mBase; ++attempt) {
      char* area = static_cast<char*>(VirtualAlloc(nullptr, kMapBytes, MEM_RESERVE, PAGE_NOACCESS));
      if (!area) return;
      VirtualFree(area, 0, MEM_RELEASE);
      std::size_t mapped = 0;
      while (mapped < kPieces &&
             MapViewOfFileEx(mSection, FILE_MAP_WRITE, 0, 0, kPiece, area + mapped * kPiece) != nullptr) {
        ++mapped;
      }
      if (mapped == kPieces) {
        mBase = area;
      } else {
        for (std::size_t i = 0; i < mapped; ++i) UnmapViewOfFile(area + i * kPiece);
      }
    }
  }
  void Unmap() {
    if (mBase) {
      for (std::size_t i = 0; i < kPieces; ++i) UnmapViewOfFile(mBase + i * kPiece);
    }
    if (mSection) CloseHandle(mSection);
  }
  HANDLE mSection = nullptr;
#else
  void Map() {
    const int fd = ::memfd_create("fendle-huge-block", 0);
    if (fd < 0) return;
    void* area = ftruncate(fd, static_cast<off_t>(kPiece)) == 0
                     ? ::mmap(nullptr, kMapBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)
                     : MAP_FAILED;
    if (area != MAP_FAILED) {
      mBase = static_cast<char*>(area);
      for (std::size_t at = 0; at < kMapBytes; at += kPiece) {
        if (::mmap(mBase + at, kPiece, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED) {
          ::munmap(mBase, kMapBytes);
          mBase = nullptr;
          break;
        }
      }
    }
    ::close(fd);
  }
  void Unmap() {
    if (mBase) ::munmap(mBase, kMapBytes);
  }
#endif

  char* mBase = nullptr;
};

}  // namespace moduletest
