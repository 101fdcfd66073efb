#pragma once
#include "vst3/IPluginFactory.h"

#include <string>

namespace vst3host {

// A VST3 module loaded as a host loads it: dlopen with RTLD_LAZY, the three
// Linux entry points required, ModuleEntry called with the library handle,
// then the factory. Destruction releases the factory, calls ModuleExit and
// closes the library, in that order.
class VstModule {
public:
  // path: a bundle directory (Name.vst3, whose binary is
  // Contents/<machine>-linux/Name.so) or a shared object. Throws
  // std::runtime_error with a one-line reason when the module does not load.
  explicit VstModule(const std::string& path);
  ~VstModule();
  VstModule(const VstModule&) = delete;
  VstModule& operator=(const VstModule&) = delete;

  // Borrowed: valid while this object lives. Never null.
  vst3::IPluginFactory* Factory() const { return mFactory; }
  void* Handle() const { return mHandle; }
  const std::string& BinaryPath() const { return mBinaryPath; }

  // The shared object a path names: the bundle's binary for a directory, the
  // path itself otherwise. Throws std::runtime_error when there is none.
  static std::string ResolveBinary(const std::string& path);

private:
  using ExitFunction = bool (*)();

  void* mHandle = nullptr;
  ExitFunction mModuleExit = nullptr;
  vst3::IPluginFactory* mFactory = nullptr;
  std::string mBinaryPath;
};

}  // namespace vst3host
