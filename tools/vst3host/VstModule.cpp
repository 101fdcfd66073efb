/*
 * Resolves a path to a shared object, loads it and brings it up to the point where it yields a
 * factory. The constructor runs ResolveBinary first, so a bad path throws before any library is
 * opened. After that each step depends on the one before, and every failure undoes the earlier
 * steps itself, because a destructor does not run for an object whose constructor threw. A
 * VstModule that exists therefore holds a handle, an exit function and a factory, and the
 * destructor uses all three unchecked.
 */
#include "tools/vst3host/VstModule.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <stdexcept>

namespace vst3host {
namespace {

using EntryFunction = bool (*)(void*);
using FactoryFunction = vst3::IPluginFactory* (*)();

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string MachineName() {
  struct utsname names {};
  if (::uname(&names) == 0 && names.machine[0] != '\0') return names.machine;
  return "x86_64";
}

// dlerror reports the latest failure and clears it, so call this straight after the failed call,
// before any other dl function.
std::string DlError() {
  const char* text = ::dlerror();
  return text ? text : "unknown error";
}

template <class F>
F Symbol(void* handle, const char* name) {
  return reinterpret_cast<F>(::dlsym(handle, name));
}

}  // namespace

std::string VstModule::ResolveBinary(const std::string& path) {
  if (path.empty()) throw std::runtime_error("no module path given");
  if (IsDirectory(path)) {
    std::string bundle = path;
    while (bundle.size() > 1 && bundle.back() == '/') bundle.pop_back();
    // For "/p/Gain.vst3/" the trimmed bundle gives "Gain.vst3". With no slash, npos + 1 wraps to 0
    // and the whole string is the name.
    std::string name = bundle.substr(bundle.find_last_of('/') + 1);
    const std::string suffix = ".vst3";
    // The strict comparison leaves a directory called just ".vst3" with its name instead of an
    // empty one. "Gain.vst3" becomes "Gain", so on x86_64 the binary is
    // Contents/x86_64-linux/Gain.so.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      name.resize(name.size() - suffix.size());
    }
    const std::string relative = "Contents/" + MachineName() + "-linux/" + name + ".so";
    const std::string binary = bundle + "/" + relative;
    if (!IsFile(binary)) throw std::runtime_error("bundle " + path + " has no " + relative);
    return binary;
  }
  if (!IsFile(path)) throw std::runtime_error("no module at " + path);
  // dlopen searches the library path for a bare name; a file name given by
  // the user means that file.
  return path.find('/') == std::string::npos ? "./" + path : path;
}

VstModule::VstModule(const std::string& path) : mBinaryPath(ResolveBinary(path)) {
  mHandle = ::dlopen(mBinaryPath.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!mHandle) throw std::runtime_error("cannot load module " + path + ": " + DlError());

  const auto entry = Symbol<EntryFunction>(mHandle, "ModuleEntry");
  mModuleExit = Symbol<ExitFunction>(mHandle, "ModuleExit");
  const auto getFactory = Symbol<FactoryFunction>(mHandle, "GetPluginFactory");
  const char* missing = !entry         ? "ModuleEntry"
                        : !mModuleExit ? "ModuleExit"
                        : !getFactory  ? "GetPluginFactory"
                                       : nullptr;
  if (missing) {
    ::dlclose(mHandle);
    throw std::runtime_error("module " + path + " does not export " + missing);
  }
  // A module that refuses to start is unloaded without ModuleExit, which is kept for a start that
  // succeeded.
  if (!entry(mHandle)) {
    ::dlclose(mHandle);
    throw std::runtime_error("module " + path + " refused to start (ModuleEntry returned false)");
  }
  mFactory = getFactory();
  if (!mFactory) {
    // ModuleEntry has succeeded here, so its counterpart must run while the library is still
    // mapped.
    mModuleExit();
    ::dlclose(mHandle);
    throw std::runtime_error("module " + path + " has no plug-in factory (GetPluginFactory returned null)");
  }
}

VstModule::~VstModule() {
  mFactory->release();
  mModuleExit();
  ::dlclose(mHandle);
}

}  // namespace vst3host
