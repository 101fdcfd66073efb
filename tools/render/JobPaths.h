#pragma once
#include <string>
#include <vector>

namespace render {

// Where one file's render reads and writes.
struct JobPaths {
  std::string input;       // empty: the built-in demo
  std::string output;      // empty: derived from the input's name
  std::string outDir;      // set: the output goes there, under the input's name
  std::string plot;        // empty: no picture
  std::string plotBeside;  // png or svg: a picture next to the output, under its name
  std::string report;      // empty: no JSON report of this file alone
  std::string saveState;   // empty: the state is not saved
  std::string savePreset;  // empty: no preset file is written
  // Files of the whole run (a batch's report, saved state and preset) that the
  // output must not replace.
  std::vector<std::string> reserved;
};

}  // namespace render
