#pragma once

#include "tools/vst3host/VstModule.h"
#include "vst3/IPluginFactory.h"

#include <cstdlib>
#include <string>

namespace FendleBench {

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

// The compressor's class identifier, as the loaded module's factory lists
// it: the bytes differ between platforms and between builds before and
// after the Linux layout was mended, so they are asked for, not written here.
inline const char* CompressorClassId() {
  static vst3::PClassInfo info = [] {
    vst3::PClassInfo first{};
    if (LoadedModule().Factory()->getClassInfo(0, &first) != vst3::kResultOk) std::abort();
    return first;
  }();
  return info.cid;
}

}  // namespace FendleBench
