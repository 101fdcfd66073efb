#pragma once
#include "vst3/IPluginFactory.h"

#include <string>
#include <vector>

namespace vst3host {

// What a module's factory tells a host, in the form of the module-information
// file (Contents/Resources/moduleinfo.json) that hosts read instead of
// loading the module.
struct ModuleInfo {
  struct Snapshot {
    double scaleFactor;
    std::string path;  // relative to Contents/Resources
  };
  struct Class {
    std::string cid;  // the 32-digit text
    std::string category;
    std::string name;
    std::string vendor;
    std::string version;
    std::string sdkVersion;
    std::vector<std::string> subCategories;  // the record's text split at '|'
    unsigned classFlags = 0;
    int cardinality = 0;
    std::vector<Snapshot> snapshots;
  };

  std::string name;  // the bundle's name without .vst3
  std::string version;
  std::string vendor, url, email;
  bool unicode = false, classesDiscardable = false, componentNonDiscardable = false;
  std::vector<Class> classes;

  // Asks the factory as a host does: the factory record, then each class's
  // Unicode record when the factory offers them, else its second record, else
  // the first. The module's version is its first class's. Snapshots are the
  // files of each class's snapshot names present in resourcesDir. Throws
  // std::runtime_error when the factory refuses a record it counts.
  static ModuleInfo Read(vst3::IPluginFactory& factory, const std::string& bundleName, const std::string& resourcesDir);

  // The file's text: JSON5 as the VST3 SDK writes it (keys in double quotes,
  // two-space indentation, a comma after every member).
  std::string ToJson5() const;

  // "Snapshots/<CID>_snapshot.png" at scale 1, "..._snapshot_2.0x.png" at 2.
  static std::string SnapshotPath(const std::string& cid, double scaleFactor);
};

}  // namespace vst3host
