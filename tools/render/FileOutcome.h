#pragma once
#include "tools/render/RenderResult.h"

#include <optional>
#include <string>

namespace render {

// One file of a batch: its result, or why it failed.
struct FileOutcome {
  std::string input;
  std::optional<RenderResult> result;
  std::string error;
};

}  // namespace render
