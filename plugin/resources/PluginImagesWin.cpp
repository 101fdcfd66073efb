// The editor's images as Windows resources of type "PNG", US English.
#include "plugin/resources/PluginImages.h"

#include <windows.h>

namespace {

// The binary this code is linked into: the DLL, or a test program carrying
// the resources itself. Used when no module handle was given, so that a host
// calling the factory before InitDll still gets the images.
HMODULE OwnModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&OwnModule), &module);
  return module;
}

}  // namespace

ResourceBytes PluginImages::FindPng(int id) const {
  HMODULE module = static_cast<HMODULE>(mModule);
  if (!module) {
    module = OwnModule();
  }
  if (!module || id <= 0 || id > 0xFFFF) {
    return {};
  }
  HRSRC found = FindResourceExW(module, L"PNG", MAKEINTRESOURCEW(id), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  if (!found) {
    return {};
  }
  const DWORD size = SizeofResource(module, found);
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data || size == 0) {
    return {};
  }
  return {static_cast<const unsigned char*>(data), size};
}
