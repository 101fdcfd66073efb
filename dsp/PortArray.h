#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace Fendle {

// One entry per port of a filter, with room for N entries inside the array
// object itself and a heap block only for more. A filter keeps its per-port
// bookkeeping in these, so that a pass reads a filter's connections and
// buffer pointers from the few lines of the filter object it touches anyway,
// and the filters of a graph that are members of one object lie next to each
// other, rather than in one small heap block per array and filter anywhere
// in the heap. Only assign and resize allocate, and only for more than N
// entries. Not copyable: the owner hands out pointers to the entries.
template <typename E, std::size_t N>
class PortArray {
  static_assert(N > 0, "the usual port counts must fit inside");
  static_assert(std::is_trivially_destructible_v<E>, "entries are overwritten, never destroyed");

public:
  PortArray() = default;
  PortArray(std::size_t count, const E& value) { assign(count, value); }
  ~PortArray() { release(); }

  PortArray(const PortArray&) = delete;
  PortArray& operator=(const PortArray&) = delete;

  std::size_t size() const { return length; }
  bool empty() const { return length == 0; }
  E* data() { return elements; }
  const E* data() const { return elements; }
  E& operator[](std::size_t i) { return elements[i]; }
  const E& operator[](std::size_t i) const { return elements[i]; }
  E* begin() { return elements; }
  E* end() { return elements + length; }
  const E* begin() const { return elements; }
  const E* end() const { return elements + length; }

  // Whether the entries lie inside the array object rather than on the heap.
  bool is_inline() const { return elements == local; }

  // `n` entries, all `value`. On std::bad_alloc the array is unchanged.
  void assign(std::size_t n, const E& value) {
    E* target = room_for(n);
    std::fill(target, target + n, value);
    adopt(target, n);
  }

  // Keeps the first min(n, size()) entries; new entries are `value`. On
  // std::bad_alloc the array is unchanged.
  void resize(std::size_t n, const E& value) {
    E* target = room_for(n);
    const std::size_t kept = std::min<std::size_t>(n, length);
    if (target != elements) {
      std::copy(elements, elements + kept, target);
    }
    std::fill(target + kept, target + n, value);
    adopt(target, n);
  }

private:
  // Where `n` entries go: inside while they fit, else the heap block already
  // held when it is large enough, else a new one.
  E* room_for(std::size_t n) {
    if (n > std::numeric_limits<std::uint32_t>::max()) {
      throw std::length_error("Too many ports");
    }
    if (n <= N) {
      return local;
    }
    if (elements != local && n <= room) {
      return elements;
    }
    return new E[n];
  }

  void adopt(E* target, std::size_t n) {
    if (target != elements) {
      release();
      elements = target;
      room = static_cast<std::uint32_t>(target == local ? N : n);
    }
    length = static_cast<std::uint32_t>(n);
  }

  void release() {
    if (elements != local) {
      delete[] elements;
    }
  }

  E* elements = local;
  std::uint32_t length = 0;
  std::uint32_t room = N;
  E local[N] = {};
};

}  // namespace Fendle
