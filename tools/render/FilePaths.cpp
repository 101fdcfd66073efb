/*
 * Takes paths apart by their text, and asks the file system only for identity, type and the umask.
 */
#include "tools/render/FilePaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace render {

bool FilePaths::SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  // A path that cannot be examined, such as an output not yet created, counts as a different file.
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool FilePaths::IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FilePaths::Directory(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FilePaths::FileName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FilePaths::Extension(const std::string& path) {
  const std::string name = FileName(path);
  const auto dot = name.find_last_of('.');
  // A leading dot belongs to the name: ".wav" has no extension.
  if (dot == std::string::npos || dot == 0) return {};
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

mode_t FilePaths::NewFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A umask of 022 gives 0644.
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

std::string FilePaths::WithoutExtension(const std::string& path) {
  const std::string name = FileName(path);
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return path;
  // Counting from the end leaves dots in folders alone: "dir.x/take.wav" loses 4 characters and
  // becomes "dir.x/take".
  return path.substr(0, path.size() - (name.size() - dot));
}

}  // namespace render
