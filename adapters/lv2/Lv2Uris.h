#pragma once

#include <string>

// The URIs the bundle derives from the plug-in's own: its state property,
// its UI and its presets. Sessions store them; they never change.
class Lv2Uris {
public:
  static std::string StateKey(const std::string& pluginUri) { return pluginUri + "#state"; }
  static std::string Ui(const std::string& pluginUri) { return pluginUri + "#ui"; }
  static std::string Preset(const std::string& pluginUri, const std::string& slug) {
    return pluginUri + "#preset-" + slug;
  }
};
