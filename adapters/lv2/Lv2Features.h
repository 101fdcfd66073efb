#pragma once

#include <lv2/core/lv2.h>

#include <cstring>

// The features a host hands an instance or a UI: a null-terminated list,
// itself possibly null, of URIs with their data.
class Lv2Features {
public:
  // The data of the feature with this URI; null when the host gave none.
  static void* Find(const LV2_Feature* const* features, const char* uri) {
    for (const LV2_Feature* const* f = features; f && *f; ++f) {
      if ((*f)->URI && std::strcmp((*f)->URI, uri) == 0) {
        return (*f)->data;
      }
    }
    return nullptr;
  }
};
