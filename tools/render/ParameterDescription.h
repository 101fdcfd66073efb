#pragma once
#include "vst3/Types.h"

#include <string>

namespace render {

// One entry of a plug-in's parameter list as the host reads it, with the
// plain range worked out through the controller's own conversion.
struct ParameterDescription {
  vst3::ParamID id = 0;
  std::string title;
  std::string units;
  vst3::int32 stepCount = 0;
  vst3::int32 flags = 0;
  double defaultNormalized = 0.0;
  double minPlain = 0.0;  // plain value at normalised 0
  double maxPlain = 1.0;  // plain value at normalised 1
};

}  // namespace render
