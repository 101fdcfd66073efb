#pragma once

// The format adapter the compressor derives from. The plug-in's sources are
// compiled once per module target: the VST3 module's library as they stand,
// the LV2 bundle's with FENDLE_PLUGIN_LV2 defined. The two never meet in one
// binary.
#if defined(FENDLE_PLUGIN_LV2)
#include "adapters/lv2/IPlugLV2.h"
using PluginAdapter = IPlugLV2;
#else
#include "adapters/vst3/IPlugVST3.h"
using PluginAdapter = IPlugVST3;
#endif
