#pragma once
#include <string>
#include <vector>

namespace render {

// What the command line asked for.
struct RenderOptions {
  std::string modulePath;
  std::string inputPath;              // empty: the built-in demo signal
  std::string outputPath;             // empty: derived from the input's name
  std::vector<std::string> inputs;    // with --out-dir: every IN
  std::string outDir;                 // set: a batch into this folder
  int jobs = 0;                       // files at once in a batch; 0: one per core
  std::string plotPath;               // a picture; in a batch only its format (png, svg)
  std::string reportPath;             // the summary as JSON
  std::vector<std::string> settings;  // "NAME=VALUE" as given to --set
  std::string statePath;
  std::string saveStatePath;
  std::string presetPath;      // a .vstpreset to start from, like statePath
  std::string savePresetPath;  // a .vstpreset written after the render
  std::string presetName;      // the saved preset's name; empty: the file's name
  std::string container;       // --format
  std::string encoding;        // --encoding
  int blockSize = 512;
  bool doublePrecision = false;
  bool listParams = false;
  bool help = false;
};

}  // namespace render
