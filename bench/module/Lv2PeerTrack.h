#pragma once
// One instance of another LV2 plug-in installed on this machine, found by its
// URI in the system's LV2 path, run as Lv2Track runs ours: every control
// input at its default, the first two audio inputs and outputs on the
// track's buffers, any further audio port on a silent buffer of its own. A
// peer compressor in the same session shows what the machine itself adds
// per instance. Features it may ask for: URID mapping only.
#include "tests/lv2/UridMap.h"

#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace FendleBench {

// The system's plug-ins, loaded once for the binary.
class Lv2PeerWorld {
public:
  Lv2PeerWorld() : mWorld(lilv_world_new()) { lilv_world_load_all(mWorld); }
  ~Lv2PeerWorld() { lilv_world_free(mWorld); }
  Lv2PeerWorld(const Lv2PeerWorld&) = delete;
  Lv2PeerWorld& operator=(const Lv2PeerWorld&) = delete;

  // Null when no installed plug-in has this URI.
  const LilvPlugin* Find(const std::string& uri) const {
    LilvNode* node = lilv_new_uri(mWorld, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(mWorld), node);
    lilv_node_free(node);
    return plugin;
  }

  LilvWorld* Get() const { return mWorld; }
  LV2_URID_Map* Map() { return mUrids.MapFeature(); }

  static Lv2PeerWorld& The() {
    static Lv2PeerWorld world;
    return world;
  }

private:
  LilvWorld* mWorld;
  lv2test::UridMap mUrids;
};

class Lv2PeerTrack {
public:
  Lv2PeerTrack(const std::string& uri, int maxBlock)
      : mSilence(static_cast<std::size_t>(maxBlock)), mSpare(static_cast<std::size_t>(maxBlock)) {
    Lv2PeerWorld& world = Lv2PeerWorld::The();
    const LilvPlugin* plugin = world.Find(uri);
    if (plugin == nullptr) throw std::runtime_error("no installed LV2 plug-in " + uri);
    LV2_Feature map{LV2_URID__map, world.Map()};
    const LV2_Feature* features[] = {&map, nullptr};
    mInstance = lilv_plugin_instantiate(plugin, 44100.0, features);
    if (mInstance == nullptr) throw std::runtime_error(uri + " did not instantiate");
    ConnectFixedPorts(world.Get(), plugin);
    lilv_instance_activate(mInstance);
  }
  ~Lv2PeerTrack() {
    lilv_instance_deactivate(mInstance);
    lilv_instance_free(mInstance);
  }
  Lv2PeerTrack(const Lv2PeerTrack&) = delete;
  Lv2PeerTrack& operator=(const Lv2PeerTrack&) = delete;

  void Run(float** in, float** out, int frames) {
    for (int c = 0; c < 2; ++c) {
      lilv_instance_connect_port(mInstance, mAudioIn[c], in[c]);
      lilv_instance_connect_port(mInstance, mAudioOut[c], out[c]);
    }
    lilv_instance_run(mInstance, static_cast<std::uint32_t>(frames));
  }

private:
  // Controls at their defaults, audio beyond the first two ports a side on
  // buffers of the instance's own; the track's audio ports are connected
  // every run.
  void ConnectFixedPorts(LilvWorld* world, const LilvPlugin* plugin) {
    LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
    LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
    LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
    const std::uint32_t ports = lilv_plugin_get_num_ports(plugin);
    std::vector<float> defaults(ports, NAN);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    mControls.assign(ports, 0.0f);
    int audioIns = 0;
    int audioOuts = 0;
    for (std::uint32_t p = 0; p < ports; ++p) {
      const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
      const bool isInput = lilv_port_is_a(plugin, port, input);
      if (lilv_port_is_a(plugin, port, control)) {
        mControls[p] = std::isnan(defaults[p]) ? 0.0f : defaults[p];
        lilv_instance_connect_port(mInstance, p, &mControls[p]);
      } else if (lilv_port_is_a(plugin, port, audio)) {
        int& count = isInput ? audioIns : audioOuts;
        std::uint32_t* track = isInput ? mAudioIn : mAudioOut;
        if (count < 2) {
          track[count] = p;
        } else {
          lilv_instance_connect_port(mInstance, p, isInput ? mSilence.data() : mSpare.data());
        }
        ++count;
      }
    }
    lilv_node_free(control);
    lilv_node_free(audio);
    lilv_node_free(input);
    if (audioIns < 2 || audioOuts < 2) {
      lilv_instance_free(mInstance);
      throw std::runtime_error("the peer has fewer than two audio ports a side");
    }
  }

  LilvInstance* mInstance = nullptr;
  std::vector<float> mControls;
  std::vector<float> mSilence;
  std::vector<float> mSpare;
  std::uint32_t mAudioIn[2] = {};
  std::uint32_t mAudioOut[2] = {};
};

}  // namespace FendleBench
