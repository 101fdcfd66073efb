#pragma once
#include "vst3/Types.h"

#include <string>

namespace render {

// A parameter's value as the plug-in held it at the end of a render.
struct ParameterValue {
  vst3::ParamID id = 0;
  std::string title;
  std::string unit;
  double plain = 0.0;
  std::string text;  // the controller's display text; may be empty
  bool isDefault = true;
  bool isList = false;  // a few named steps (a switch): the text says more than the number
};

}  // namespace render
