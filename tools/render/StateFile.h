#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace render {

// A state chunk on disk: the bytes exactly as the plug-in wrote them, no
// header. Throws std::runtime_error with a one-line reason.
class StateFile {
public:
  static std::vector<std::uint8_t> Read(const std::string& path);
  // Through a temporary file renamed at the end, like the audio output.
  static void Write(const std::string& path, const std::vector<std::uint8_t>& bytes);
};

}  // namespace render
