#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace Fendle {

// One entry per port of a filter, with room for N entries inside the array
// object itself and a heap block only for more. A filter keeps its per-port
// bookkeeping in these, so that a pass reads a filter's connections and
// buffer pointers from the few lines of the filter object it touches anyway,
// and the filters of a graph that are members of one object lie next to each
// other, rather than in one small heap block per array and filter anywhere
// in the heap. The room inside doubles as the heap block's address, so the
// array costs one word beyond its entries. Only assign and resize allocate,
// and only for more than N entries. Not copyable: the owner hands out
// pointers to the entries.
template <typename E, std::size_t N>
class PortArray {
  static_assert(N > 0, "the usual port counts must fit inside");
  static_assert(std::is_trivially_destructible_v<E>, "entries are overwritten, never destroyed");
  static_assert(std::is_nothrow_copy_constructible_v<E> && std::is_nothrow_copy_assignable_v<E>,
                "moving entries between inside and the heap must not fail half-way");

public:
  PortArray() { std::uninitialized_value_construct_n(room.local, N); }
  PortArray(std::size_t count, const E& value) : PortArray() { assign(count, value); }
  ~PortArray() {
    if (!is_inline()) {
      delete[] room.heap;
    }
  }

  PortArray(const PortArray&) = delete;
  PortArray& operator=(const PortArray&) = delete;

  std::size_t size() const { return length; }
  bool empty() const { return length == 0; }
  E* data() { return is_inline() ? room.local : room.heap; }
  const E* data() const { return is_inline() ? room.local : room.heap; }
  E& operator[](std::size_t i) { return data()[i]; }
  const E& operator[](std::size_t i) const { return data()[i]; }
  E* begin() { return data(); }
  E* end() { return data() + length; }
  const E* begin() const { return data(); }
  const E* end() const { return data() + length; }

  // Whether the entries lie inside the array object rather than on the heap.
  bool is_inline() const { return length <= N; }

  // `n` entries, all `value`. On std::bad_alloc the array is unchanged.
  void assign(std::size_t n, const E& value) { change(n, 0, value); }

  // Keeps the first min(n, size()) entries; new entries are `value`. On
  // std::bad_alloc the array is unchanged.
  void resize(std::size_t n, const E& value) { change(n, std::min<std::size_t>(n, length), value); }

private:
  // `n` entries: the first `kept` as they are, the others `value`.
  void change(std::size_t n, std::size_t kept, const E& value) {
    if (n > std::numeric_limits<std::uint32_t>::max()) {
      throw std::length_error("Too many ports");
    }
    if (n <= N) {
      if (!is_inline()) {
        // The entries inside overwrite the heap block's address.
        E* heap = room.heap;
        std::uninitialized_copy_n(heap, kept, room.local);
        std::uninitialized_fill_n(room.local + kept, N - kept, value);
        delete[] heap;
      } else {
        std::fill(room.local + kept, room.local + n, value);
      }
    } else if (is_inline() || n != length) {
      E* grown = new E[n];
      std::copy_n(data(), kept, grown);
      std::fill(grown + kept, grown + n, value);
      if (!is_inline()) {
        delete[] room.heap;
      }
      room.heap = grown;
    } else {
      std::fill(room.heap + kept, room.heap + n, value);
    }
    length = static_cast<std::uint32_t>(n);
  }

  // The entries while there are at most N, else the heap block's address.
  union Room {
    // The array's constructor then makes the entries inside over it.
    Room() : heap(nullptr) {}
    E local[N];
    E* heap;
  };

  std::uint32_t length = 0;
  Room room;
};

}  // namespace Fendle
