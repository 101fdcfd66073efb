#pragma once
#include <string>
#include <vector>

namespace render {

// What the command line asked for.
struct RenderOptions {
  std::string modulePath;
  std::string inputPath;   // empty: the built-in demo signal
  std::string outputPath;  // empty: derived from the input's name
  std::vector<std::string> settings;  // "NAME=VALUE" as given to --set
  std::string statePath;
  std::string saveStatePath;
  std::string container;  // --format
  std::string encoding;   // --encoding
  int blockSize = 512;
  bool doublePrecision = false;
  bool listParams = false;
  bool help = false;
};

}  // namespace render
