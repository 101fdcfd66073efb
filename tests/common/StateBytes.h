#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// A saved state as bytes, and the little-endian numbers a state chunk is made
// of, written and read byte by byte so that the tests spell the format
// whatever the order of the machine they run on.
using StateBytes = std::vector<std::uint8_t>;

inline void PutDoubleAt(StateBytes& bytes, std::size_t offset, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < 8; ++i) {
    bytes.at(offset + i) = static_cast<std::uint8_t>(bits >> (8 * i));
  }
}

inline double DoubleAt(const StateBytes& bytes, std::size_t offset) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    bits |= std::uint64_t{bytes.at(offset + i)} << (8 * i);
  }
  return std::bit_cast<double>(bits);
}
