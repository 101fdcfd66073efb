#pragma once

// Per-instance data that the module hands to a new plug-in object.
struct IPlugInstanceInfo {
  // The loaded module, where the editor finds its embedded bitmaps.
  void* moduleHandle = nullptr;
};
