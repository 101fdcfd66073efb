#pragma once

#include "adapters/lv2/Lv2Preset.h"
#include "adapters/lv2/Lv2Unit.h"

struct IPlugInstanceInfo;
class IPlugLV2;

// What a bundle tells the LV2 adapter about the one plug-in it offers
// (Lv2Module::Register). Plain values only: the entry point and the Turtle
// writer turn them into the host's records.
struct Lv2Registration {
  // The plug-in's URI: hosts store it in every session that uses it.
  const char* uri;
  const char* name;
  // The LV2 class of the plug-in, e.g. "lv2:CompressorPlugin".
  const char* pluginClass;
  const char* vendorName;
  const char* vendorUrl;
  const char* vendorEmail;
  // lv2:minorVersion and lv2:microVersion.
  int minorVersion;
  int microVersion;
  // The shared objects' file names inside the bundle.
  const char* binary;
  const char* uiBinary;
  // One entry per parameter, in index order.
  const Lv2Unit* units;
  int nPresets;
  const Lv2Preset* presets;
  // Constructs one instance; may throw std::bad_alloc. The entry point
  // serialises the calls.
  IPlugLV2* (*create)(const IPlugInstanceInfo& info);
};
