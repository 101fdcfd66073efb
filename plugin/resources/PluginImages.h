#pragma once

#include "graphics/IPngResources.h"

// The editor's images as the module carries them, under the identifiers
// CompressorEditor loads: embedded in the shared object at build time
// (Linux), or resources of type "PNG" in the DLL (Windows).
class PluginImages final : public IPngResources {
public:
  // moduleHandle: the instance handle of the DLL whose resources to read
  // (Windows); null reads the binary this code is linked into. Unused where
  // the images are embedded.
  explicit PluginImages(void* moduleHandle = nullptr) : mModule(moduleHandle) {}

  ResourceBytes FindPng(int id) const override;

private:
  [[maybe_unused]] void* mModule;
};
