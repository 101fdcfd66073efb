// fendle-moduleinfo: writes a VST3 bundle's Contents/Resources as hosts read
// them: the editor's snapshots under the class ID's name, then
// moduleinfo.json, made by loading the bundle's module as a host does.
//   fendle-moduleinfo BUNDLE [--snapshot SCALE=PNG]...
#include "tools/vst3host/ModuleInfo.h"
#include "tools/vst3host/VstModule.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Snapshot {
  double scale;
  fs::path png;
};

// Splits at the first '=', so the path may hold another: 2=a=b.png gives scale 2 and the path
// a=b.png.
Snapshot ParseSnapshot(const std::string& text) {
  const auto eq = text.find('=');
  char* end = nullptr;
  const double scale = eq == std::string::npos ? 0.0 : std::strtod(text.c_str(), &end);
  // strtod has to stop right at the '=', which refuses 2x=a.png. An empty number, as in =a.png,
  // passes that test with scale 0 and falls to the last one, whose negated form also refuses NaN.
  if (eq == std::string::npos || end != text.c_str() + eq || !(scale > 0.0)) {
    throw std::invalid_argument("--snapshot takes SCALE=PNG, not " + text);
  }
  return {scale, text.substr(eq + 1)};
}

void WriteFile(const fs::path& path, const std::string& text) {
  // Written beside the target and renamed over it, so a failed write leaves the previous file as
  // it was.
  const fs::path partial = path.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    // The flush brings out a write error while it can still be thrown, and the end of the scope
    // closes the file before the rename.
    if (!out.flush()) throw std::runtime_error("cannot write " + partial.string());
  }
  fs::rename(partial, path);
}

// Reads the factory twice: first for the class IDs that name the snapshot files, then for the real
// output once those files are in place.
void Run(const fs::path& bundle, const std::vector<Snapshot>& snapshots) {
  const fs::path resources = bundle / "Contents" / "Resources";
  const vst3host::VstModule module(bundle.string());
  // The snapshots first: the module information lists the ones present.
  const vst3host::ModuleInfo bare = vst3host::ModuleInfo::Read(*module.Factory(), "", resources.string());
  // copy_file does not make missing folders; an existing one is accepted here, so the tool can run
  // again on the same bundle.
  fs::create_directories(resources / "Snapshots");
  for (const vst3host::ModuleInfo::Class& c : bare.classes) {
    for (const Snapshot& s : snapshots) {
      fs::copy_file(s.png, resources / vst3host::ModuleInfo::SnapshotPath(c.cid, s.scale),
                    fs::copy_options::overwrite_existing);
    }
  }
  const std::string name = bundle.filename().replace_extension().string();
  WriteFile(resources / "moduleinfo.json",
            vst3host::ModuleInfo::Read(*module.Factory(), name, resources.string()).ToJson5());
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 2) throw std::invalid_argument("usage: fendle-moduleinfo BUNDLE [--snapshot SCALE=PNG]...");
    std::vector<Snapshot> snapshots;
    for (int i = 2; i < argc; ++i) {
      if (std::string(argv[i]) != "--snapshot" || i + 1 >= argc) {
        throw std::invalid_argument(std::string("unknown argument ") + argv[i]);
      }
      snapshots.push_back(ParseSnapshot(argv[++i]));
    }
    fs::path bundle(argv[1]);
    // A trailing slash leaves filename() empty, and the name taken from it in Run would be empty
    // too; parent_path() turns Foo.vst3/ into Foo.vst3.
    if (bundle.filename().empty()) bundle = bundle.parent_path();
    Run(bundle, snapshots);
    return 0;
  } catch (const std::invalid_argument& e) {
    // This handler has to stand before the general one, since invalid_argument is itself a
    // std::exception and would otherwise end with status 1.
    std::cerr << "fendle-moduleinfo: " << e.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "fendle-moduleinfo: " << e.what() << '\n';
    return 1;
  }
}
