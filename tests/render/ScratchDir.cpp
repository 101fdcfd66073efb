/*
 * Has mkdtemp create a uniquely named folder and keeps its path, from which both the listing and
 * the recursive removal in the destructor work.
 */
#include "tests/render/ScratchDir.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "fendle-render-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
  mPath = name.data();
}

ScratchDir::~ScratchDir() {
  // With an error_code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(mPath, ignored);
}

std::set<std::string> ScratchDir::Files() const {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(mPath)) names.insert(entry.path().filename().string());
  return names;
}
