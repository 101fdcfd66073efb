#pragma once
#include "tools/vst3host/VstPreset.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vst3host {

// The VST3 preset file that hosts exchange: "VST3", a version, the class ID
// as text, the offset of the chunk list, the chunks, then the list ("List",
// a count, and per chunk its four-character ID, offset and size). All
// numbers little-endian.
class VstPresetFile {
public:
  // Reads a whole file's bytes. Anything that is not a well-formed preset
  // (a short file, a list or chunk outside the file, a class ID that is not
  // 32 hex digits) throws std::runtime_error with a one-line reason.
  static VstPreset Parse(const std::uint8_t* data, std::size_t size);
  // The chunks in the order Comp, Cont (when present), Info (when not empty).
  static std::vector<std::uint8_t> Compose(const VstPreset& preset);
};

}  // namespace vst3host
