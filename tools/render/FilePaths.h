#pragma once
#include <sys/types.h>

#include <string>

namespace render {

// Small path helpers for the output rules: never overwrite the input, write
// next to the final file, derive a default name.
class FilePaths {
public:
  // True when both paths exist and name the same file (hard links and other
  // spellings of the same path included).
  static bool SameFile(const std::string& a, const std::string& b);
  static bool IsDirectory(const std::string& path);
  // The folder part ("." when there is none).
  static std::string Directory(const std::string& path);
  // The last component.
  static std::string FileName(const std::string& path);
  // The extension without its dot, lower case; empty when there is none.
  static std::string Extension(const std::string& path);
  // path without its extension.
  static std::string WithoutExtension(const std::string& path);
  // The permissions a new file of the user gets (0666 less the umask). The
  // umask is read once, at the first call: reading it means setting it, which
  // threads creating files at that moment would see. Call it before starting
  // threads.
  static mode_t NewFileMode();
};

}  // namespace render
