#pragma once

#include "tools/vst3host/VstModule.h"

#include <cstdlib>
#include <string>

namespace FendleBench {

// The compressor's class identifier, as the factory lists it.
inline constexpr unsigned char kCompressorClassId[16] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F,
                                                         'Q',  'o',  'r',  'v',  'k',  'o',  'o',  '2'};

// The bundle the build made, loaded once per process as a host loads it;
// FENDLE_BENCH_BUNDLE names another one, so that two builds of the module
// can be timed by the same benchmark code, back to back.
inline vst3host::VstModule& LoadedModule() {
  static vst3host::VstModule module([] {
    const char* other = std::getenv("FENDLE_BENCH_BUNDLE");
    return std::string(other != nullptr && *other != '\0' ? other : FENDLE_BUNDLE_PATH);
  }());
  return module;
}

}  // namespace FendleBench
