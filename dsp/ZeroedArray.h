#pragma once

#include <cstddef>
#include <type_traits>

namespace Fendle {

// A fixed-size array of trivial values that starts all zero, taken straight
// from the system's zero-filled pages: a page becomes resident only when it is
// first written. A large table of which a block reads a few entries then costs
// memory, and a new instance time, for those entries only. Throws
// std::bad_alloc when the system has no room.
template <typename T>
class ZeroedArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                "all-zero bytes must be a value of T");

public:
  explicit ZeroedArray(std::size_t length)
      : elements(static_cast<T*>(allocate_zeroed(length, sizeof(T)))), count(length) {}
  ~ZeroedArray() { release_zeroed(elements, count * sizeof(T)); }

  ZeroedArray(const ZeroedArray&) = delete;
  ZeroedArray& operator=(const ZeroedArray&) = delete;

  T* data() { return elements; }
  const T* data() const { return elements; }
  std::size_t size() const { return count; }
  T& operator[](std::size_t i) { return elements[i]; }
  const T& operator[](std::size_t i) const { return elements[i]; }

private:
  static void* allocate_zeroed(std::size_t count, std::size_t element_size);
  static void release_zeroed(void* memory, std::size_t bytes);

  T* elements;
  std::size_t count;
};

}  // namespace Fendle
