/*
 * Loads the built bundle into a lilv world once for the process and finds the plug-in and its port
 * numbers there.
 */
#pragma once
#include <lilv/lilv.h>

#include <cstdint>

namespace lv2test {

inline constexpr const char* kPluginUri = "https://fendle.example/lv2/FendleStereoCompressor";

// The lilv world holding only the built bundle.
class World {
public:
  World() : mWorld(lilv_world_new()) {
    // The slash is joined to the path at compile time; a bundle URI has to end in one.
    LilvNode* bundle = lilv_new_file_uri(mWorld, nullptr, FENDLE_LV2_BUNDLE_PATH "/");
    lilv_world_load_bundle(mWorld, bundle);
    lilv_node_free(bundle);
    LilvNode* uri = lilv_new_uri(mWorld, kPluginUri);
    // Null if the bundle holds no plug-in with this URI. The plug-in belongs to the world and is
    // not freed on its own.
    mPlugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(mWorld), uri);
    lilv_node_free(uri);
  }
  ~World() { lilv_world_free(mWorld); }
  // A copy would free the same world twice.
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  LilvWorld* Get() const { return mWorld; }
  const LilvPlugin* Plugin() const { return mPlugin; }

  std::uint32_t PortIndex(const char* symbol) const {
    LilvNode* node = lilv_new_string(mWorld, symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(mPlugin, node);
    lilv_node_free(node);
    // An unknown symbol gives UINT32_MAX, which is no port's index.
    return port ? lilv_port_get_index(mPlugin, port) : UINT32_MAX;
  }

private:
  LilvWorld* mWorld;
  const LilvPlugin* mPlugin = nullptr;
};

inline World& TheWorld() {
  static World world;
  return world;
}

}  // namespace lv2test
