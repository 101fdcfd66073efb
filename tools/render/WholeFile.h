#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// Writes a whole small file so that the named file either keeps what it had
// or gets all of the new bytes: through a temporary file in the same folder,
// renamed over it at the end, with the permissions any new file of the user
// gets. Throws std::runtime_error("cannot write <what> <path>: <reason>").
class WholeFile {
public:
  static void Replace(const std::string& path, std::string_view bytes, const std::string& what);
  // Reads a regular file of at most 16 MiB. Throws std::runtime_error
  // ("cannot read <what> <path>: <reason>", or "<what> <path> is too large
  // to be <kind>").
  static std::vector<std::uint8_t> Read(const std::string& path, const std::string& what, const std::string& kind);
};

}  // namespace render
