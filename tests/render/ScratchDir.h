#pragma once
#include <filesystem>
#include <set>
#include <string>

// A fresh folder per test under the system's temporary folder, removed with
// everything in it at the end.
class ScratchDir {
public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return mPath; }
  std::string operator/(const std::string& name) const { return (mPath / name).string(); }
  // Names of the files in the folder, hidden ones included.
  std::set<std::string> Files() const;

private:
  std::filesystem::path mPath;
};
