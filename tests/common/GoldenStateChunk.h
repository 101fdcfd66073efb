#pragma once

#include "tests/common/GoldenParameter.h"
#include "tests/common/StateBytes.h"

#include <cstddef>
#include <iterator>

// The compressor's state chunk as hosts and saved projects keep it: every
// parameter's plain value as a little-endian double in index order, then the
// bypass flag as a little-endian 32-bit word. Projects depend on this layout;
// the tests of each layer that saves or restores it take it from here.
struct GoldenStateChunk {
  static constexpr std::size_t kValues = std::size(kGoldenParameters);
  static constexpr std::size_t kBypassOffset = 8 * kValues;
  static constexpr std::size_t kBytes = kBypassOffset + 4;

  static constexpr std::size_t ValueOffset(std::size_t index) { return 8 * index; }

  // What an instance saves with every parameter at its default, not bypassed.
  static StateBytes Defaults() {
    StateBytes bytes(kBytes, 0);
    for (std::size_t i = 0; i < kValues; ++i) {
      PutDoubleAt(bytes, ValueOffset(i), kGoldenParameters[i].def);
    }
    return bytes;
  }
};
