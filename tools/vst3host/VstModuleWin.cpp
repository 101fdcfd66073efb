// The Windows loader: LoadLibraryW, GetPluginFactory required, InitDll and
// ExitDll called when the module has them.
#include "tools/vst3host/VstModule.h"

#include <windows.h>

#include <stdexcept>

namespace vst3host {
namespace {

using EntryFunction = bool (*)();
using FactoryFunction = vst3::IPluginFactory*(PLUGIN_API*)();

// Converts in two passes, the first only measuring. The explicit length keeps the terminator out
// of the count: "é.vst3" is 7 bytes and gives 6 units. Empty text returns early because
// MultiByteToWideChar treats a zero length as an error.
std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

DWORD Attributes(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()); }

// INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first test
// a missing path would pass as a directory.
bool IsDirectory(const std::string& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(const std::string& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Goes by the pointer size of this host, since a process can load only libraries of its own
// bitness.
const char* ArchitectureFolder() { return sizeof(void*) == 4 ? "x86-win" : "x86_64-win"; }

template <class F>
F Symbol(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

std::string VstModule::ResolveBinary(const std::string& path) {
  if (path.empty()) throw std::runtime_error("no module path given");
  if (!IsDirectory(path)) {
    if (!IsFile(path)) throw std::runtime_error("no module at " + path);
    return path;
  }
  std::string bundle = path;
  while (bundle.size() > 1 && (bundle.back() == '/' || bundle.back() == '\\')) bundle.pop_back();
  // The name keeps its extension here, unlike in the Linux loader: in a 64-bit host the bundle
  // "C:\p\Gain.vst3\" leads to Contents/x86_64-win/Gain.vst3 inside it.
  const std::string name = bundle.substr(bundle.find_last_of("/\\") + 1);
  const std::string relative = std::string("Contents/") + ArchitectureFolder() + "/" + name;
  const std::string binary = bundle + "/" + relative;
  if (!IsFile(binary)) throw std::runtime_error("bundle " + path + " has no " + relative);
  return binary;
}

VstModule::VstModule(const std::string& path) : mBinaryPath(ResolveBinary(path)) {
  HMODULE module = LoadLibraryW(Wide(mBinaryPath).c_str());
  if (!module) {
    throw std::runtime_error("cannot load module " + path + " (error " + std::to_string(GetLastError()) + ")");
  }
  mHandle = module;
  const auto getFactory = Symbol<FactoryFunction>(module, "GetPluginFactory");
  const auto entry = Symbol<EntryFunction>(module, "InitDll");
  // Stays null when the module lacks ExitDll, so each use tests it first.
  mModuleExit = Symbol<ExitFunction>(module, "ExitDll");
  if (!getFactory) {
    FreeLibrary(module);
    throw std::runtime_error("module " + path + " does not export GetPluginFactory");
  }
  // A missing InitDll counts as a successful start. Only a false result stops the load, and then
  // ExitDll is not called.
  if (entry && !entry()) {
    FreeLibrary(module);
    throw std::runtime_error("module " + path + " refused to start (InitDll returned false)");
  }
  mFactory = getFactory();
  if (!mFactory) {
    // Start-up is over by now, so ExitDll runs before the library is unloaded. The throw skips the
    // destructor, which leaves this cleanup to the constructor.
    if (mModuleExit) mModuleExit();
    FreeLibrary(module);
    throw std::runtime_error("module " + path + " has no plug-in factory (GetPluginFactory returned null)");
  }
}

// The factory's code lives in the library, so it is released while that is still loaded. It needs
// no null test, as the constructor throws without one.
VstModule::~VstModule() {
  mFactory->release();
  if (mModuleExit) mModuleExit();
  FreeLibrary(static_cast<HMODULE>(mHandle));
}

}  // namespace vst3host
