#pragma once
#include "tools/render/RenderOptions.h"

#include <stdexcept>
#include <string>

namespace render {

// A command line that does not say what to do: the program prints the reason
// and exits with status 2.
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class CommandLine {
public:
  // Throws UsageError.
  static RenderOptions Parse(int argc, const char* const* argv);
  static std::string Usage();
};

}  // namespace render
