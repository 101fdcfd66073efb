#pragma once
#include <string>
#include <string_view>

namespace render {

// Writes a whole small file so that the named file either keeps what it had
// or gets all of the new bytes: through a temporary file in the same folder,
// renamed over it at the end, with the permissions any new file of the user
// gets. Throws std::runtime_error("cannot write <what> <path>: <reason>").
class WholeFile {
public:
  static void Replace(const std::string& path, std::string_view bytes, const std::string& what);
};

}  // namespace render
