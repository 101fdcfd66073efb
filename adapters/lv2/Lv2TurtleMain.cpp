// fendle-lv2-turtle DIR: writes the bundle's Turtle into DIR from an instance
// of the registered plug-in, at build time.
#include "adapters/lv2/IPlugLV2.h"
#include "adapters/lv2/Lv2Module.h"
#include "adapters/lv2/Lv2Registration.h"
#include "adapters/lv2/Lv2Turtle.h"
#include "framework/IPlugInstanceInfo.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The stream is tested only after close(), because buffered text may not reach the disk before
// then. A failed open or a failed write leaves the same error state, so one test covers all three.
bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "fendle-lv2-turtle: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Exits with 2 for a wrong argument count, 1 for any failure to produce the files and 0 once all
// three are written, so a build step can stop on a non-zero code.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fendle-lv2-turtle BUNDLE_DIR\n");
    return 2;
  }
  try {
    const Lv2Registration* registered = Lv2Module::Registration();
    if (!registered) {
      std::fprintf(stderr, "fendle-lv2-turtle: no plug-in registered\n");
      return 1;
    }
    const Lv2Registration& reg = *registered;
    const std::unique_ptr<IPlugLV2> plug(reg.create(IPlugInstanceInfo{}));
    const std::string dir = argv[1];
    // The && chain stops at the first file that fails; files written before it stay in the
    // directory.
    const bool ok = WriteFile(dir + "/manifest.ttl", Lv2Turtle::Manifest(reg)) &&
                    WriteFile(dir + "/" + Lv2Turtle::PluginFile(reg), Lv2Turtle::Plugin(reg, *plug)) &&
                    WriteFile(dir + "/" + Lv2Turtle::kPresetsFile, Lv2Turtle::Presets(reg, *plug));
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fendle-lv2-turtle: %s\n", e.what());
    return 1;
  }
}
