#pragma once
#include "vst3/Types.h"

#include <string>

namespace render {

class PluginInstance;

// One --set "NAME=VALUE", resolved against the plug-in's parameter list: the
// name is a title (exact, then ignoring case) or a numeric ID; the value is a
// plain value in the parameter's units (its unit may follow the number), or
// one of the texts a list parameter shows ("off", "on"). Values outside the
// parameter's range are refused, not limited: a typo should not render.
struct ParameterSetting {
  vst3::ParamID id = 0;
  std::string title;
  double normalized = 0.0;

  // Throws std::runtime_error with a one-line reason.
  static ParameterSetting Resolve(const std::string& text, const PluginInstance& plugin);
};

}  // namespace render
