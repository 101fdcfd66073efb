/*
 * Gives URIs numbers and turns the numbers back into URIs, as the LV2 host features that a plug-in
 * and lilv call through plain function pointers.
 */
#pragma once
#include <lv2/urid/urid.h>

#include <mutex>
#include <string>
#include <vector>

namespace lv2test {

// The host's URID map: one number per URI, for the whole process.
class UridMap {
public:
  // The features keep this object's address as their handle, so it has to stay where it is; the
  // mutex member already rules out copying and moving.
  UridMap() {
    mMap.handle = this;
    mMap.map = &UridMap::Map;
    mUnmap.handle = this;
    mUnmap.unmap = &UridMap::Unmap;
  }
  LV2_URID_Map* MapFeature() { return &mMap; }
  LV2_URID_Unmap* UnmapFeature() { return &mUnmap; }
  LV2_URID Id(const char* uri) { return Map(this, uri); }

private:
  // A number is the list position plus one, as LV2 reserves 0 for no URID: the first URI gets 1,
  // and asking for it again gives 1. Entries are never removed, so a number keeps its meaning.
  static LV2_URID Map(LV2_URID_Map_Handle handle, const char* uri) {
    auto* self = static_cast<UridMap*>(handle);
    std::scoped_lock lock(self->mMutex);
    for (std::size_t i = 0; i < self->mUris.size(); ++i) {
      if (self->mUris[i] == uri) return static_cast<LV2_URID>(i + 1);
    }
    self->mUris.emplace_back(uri);
    return static_cast<LV2_URID>(self->mUris.size());
  }
  static const char* Unmap(LV2_URID_Unmap_Handle handle, LV2_URID urid) {
    auto* self = static_cast<UridMap*>(handle);
    std::scoped_lock lock(self->mMutex);
    // Null for 0 and for numbers not given out yet.
    return urid >= 1 && urid <= self->mUris.size() ? self->mUris[urid - 1].c_str() : nullptr;
  }

  std::mutex mMutex;
  std::vector<std::string> mUris;
  LV2_URID_Map mMap{};
  LV2_URID_Unmap mUnmap{};
};

// Created at the first call and shared, so numbers agree between instances.
inline UridMap& Urids() {
  static UridMap map;
  return map;
}

}  // namespace lv2test
