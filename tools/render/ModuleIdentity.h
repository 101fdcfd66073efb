#pragma once
#include <string>

namespace render {

// Which plug-in a render went through, as the module's factory describes it.
struct ModuleIdentity {
  std::string path;    // as given to --module
  std::string binary;  // the shared object loaded
  std::string factoryVendor;
  std::string className;
  std::string classId;  // the 32 hex digits hosts write for it
  std::string category;
  std::string subCategories;  // empty when the factory has no second class record
  std::string classVendor;
  std::string version;
  std::string sdkVersion;
};

}  // namespace render
