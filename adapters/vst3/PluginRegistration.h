#pragma once

#include <cstdint>

struct IPlugInstanceInfo;
class IPlugVST3;

// What a module tells the adapter's factory about the one plug-in class it
// offers (PluginFactory::Register). Plain values only: the factory turns them
// into the host's records.
struct PluginRegistration {
  // The class identifier as the host stores it, in memory order.
  std::uint8_t classId[16];
  const char* name;
  const char* category;       // "Audio Module Class" for an effect
  const char* subCategories;  // e.g. "Fx|Dynamics"
  const char* classVendor;
  const char* version;  // "major.minor.patch"
  const char* sdkVersion;
  const char* factoryVendor;
  const char* factoryUrl;
  const char* factoryEmail;
  // Constructs one instance with a reference count of 1; may throw
  // std::bad_alloc. The factory serialises the calls.
  IPlugVST3* (*create)(const IPlugInstanceInfo& info);
};
