/*
 * Saves and restores an instance's state through its LV2 state interface, with an in-memory map in
 * place of a host's session. Save hands the plugin Store, which fills a Properties map keyed by
 * URID; Restore hands it Retrieve, which answers from such a map. Chunk saves and picks out the
 * one property under kStateKey.
 */
#pragma once
// The plug-in's state as a host's store and retrieve functions see it,
// through the instance's state interface.
#include "tests/common/StateBytes.h"
#include "tests/lv2/Lv2Host.h"

#include <lv2/state/state.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace lv2test {

inline const std::string kStateKey = std::string(kPluginUri) + "#state";

// The properties a save stores, as a host's store function keeps them.
struct Property {
  std::uint32_t type;
  std::uint32_t flags;
  StateBytes bytes;
};
using Properties = std::map<std::uint32_t, Property>;

inline LV2_State_Status Store(LV2_State_Handle handle, std::uint32_t key, const void* value, std::size_t size,
                              std::uint32_t type, std::uint32_t flags) {
  // Copies the bytes, because the plugin's buffer need only last for this call.
  const auto* bytes = static_cast<const std::uint8_t*>(value);
  (*static_cast<Properties*>(handle))[key] = Property{type, flags, StateBytes(bytes, bytes + size)};
  return LV2_STATE_SUCCESS;
}

inline const void* Retrieve(LV2_State_Handle handle, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                            std::uint32_t* flags) {
  auto& properties = *static_cast<Properties*>(handle);
  const auto found = properties.find(key);
  if (found == properties.end()) return nullptr;
  *size = found->second.bytes.size();
  *type = found->second.type;
  *flags = found->second.flags;
  // Points into the map, so it stays valid through the restore call, for which Restore holds its
  // own copy.
  return found->second.bytes.data();
}

inline const LV2_State_Interface& StateInterface(Instance& lv2) {
  return *static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(lv2.Get(), LV2_STATE__interface));
}

inline Properties Save(Instance& lv2) {
  Properties properties;
  EXPECT_EQ(StateInterface(lv2).save(lilv_instance_get_handle(lv2.Get()), &Store, &properties, 0, nullptr),
            LV2_STATE_SUCCESS);
  return properties;
}

inline LV2_State_Status Restore(Instance& lv2, Properties properties) {
  return StateInterface(lv2).restore(lilv_instance_get_handle(lv2.Get()), &Retrieve, &properties, 0, nullptr);
}

// If the save stored nothing under the key, operator[] adds an empty property and the result has
// size 0.
inline StateBytes Chunk(Instance& lv2) { return Save(lv2)[Urids().Id(kStateKey.c_str())].bytes; }

}  // namespace lv2test
