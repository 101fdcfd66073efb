#pragma once

#include "adapters/lv2/Lv2Registration.h"

#include <string>

class IPlugBase;

// The bundle's Turtle, written from the plug-in's own parameter declarations
// at build time, so that the ports an LV2 host sees and the parameters a VST3
// host sees come from one table.
class Lv2Turtle {
public:
  // manifest.ttl: the plug-in, its binary, its presets and the Turtle files
  // that hold them.
  static std::string Manifest(const Lv2Registration& reg);
  // The plug-in's own Turtle: its ports, features and extensions.
  static std::string Plugin(const Lv2Registration& reg, const IPlugBase& plug);
  // That Turtle file's name inside the bundle.
  static std::string PluginFile(const Lv2Registration& reg);
  // The factory presets as LV2 presets: a value for every parameter's port.
  static std::string Presets(const Lv2Registration& reg, const IPlugBase& plug);
  static constexpr const char* kPresetsFile = "presets.ttl";
  static std::string PresetUri(const Lv2Registration& reg, int index);

  // A port symbol from a parameter's name: lower case letters and digits,
  // each other run of characters one "_" ("Middle/Side processing" gives
  // "middle_side_processing"). Hosts store ports by symbol.
  static std::string Symbol(const char* name);
  // A number as Turtle reads it back to the same double.
  static std::string Number(double value);
};
