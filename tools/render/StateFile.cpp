/*
 * Reads and writes state chunks through WholeFile, adding just the wording for error messages; the
 * bytes pass through unchanged.
 */
#include "tools/render/StateFile.h"

#include "tools/render/WholeFile.h"

namespace render {

std::vector<std::uint8_t> StateFile::Read(const std::string& path) {
  return WholeFile::Read(path, "state", "a state chunk");
}

void StateFile::Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  WholeFile::Replace(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "state");
}

}  // namespace render
