/*
 * Hosts one plugin instance for the tests: it instantiates through lilv with the URID features and
 * an optional block-size option, connects the ports to memory it owns, and activates. Tests write
 * controls through Port or Param and audio through In, call Run, then read Out. Ready must be
 * checked first, because a refused instantiation leaves a null instance that Run and ConnectAudio
 * would pass on to lilv.
 */
#pragma once
#include "tests/lv2/UridMap.h"
#include "tests/lv2/World.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <vector>

namespace lv2test {

// The parameters' port symbols, in index order. Sessions store them.
inline constexpr std::array<const char*, 17> kParamSymbols = {
    "middle_side_processing", "link_channels", "enable_channel_1", "enable_channel_2", "attack_ch1", "release_ch1",
    "threshold_ch1",          "ratio_ch1",     "softness_ch1",     "makeup_gain_ch1",  "attack_ch2", "release_ch2",
    "threshold_ch2",          "ratio_ch2",     "softness_ch2",     "makeup_gain_ch2",  "dry_wet"};

// One instance with every port connected: stereo float buffers of the
// largest block, a value per control port.
class Instance {
public:
  explicit Instance(double rate = 44100.0, int maxBlock = 4096, bool withOptions = true)
      : mMaxBlock(maxBlock), mBuffers(4, std::vector<float>(static_cast<std::size_t>(maxBlock))) {
    World& world = TheWorld();
    const std::uint32_t ports = lilv_plugin_get_num_ports(world.Plugin());
    mValues.assign(ports, 0.0f);
    std::vector<float> defaults(ports, 0.0f);
    lilv_plugin_get_port_ranges_float(world.Plugin(), nullptr, nullptr, defaults.data());
    for (std::uint32_t i = 0; i < ports; ++i) {
      // lilv reports NaN for a port without a default, and NaN never equals itself, so such ports
      // keep 0.
      if (defaults[i] == defaults[i]) mValues[i] = defaults[i];
    }
    UridMap& urids = Urids();
    mMaxBlockValue = maxBlock;
    // The option points at a member rather than at the constructor's argument, so the address
    // stays valid as long as the instance.
    mOptions[0] = {
        LV2_OPTIONS_INSTANCE, 0, urids.Id(LV2_BUF_SIZE__maxBlockLength), sizeof(std::int32_t), urids.Id(LV2_ATOM__Int),
        &mMaxBlockValue};
    // A zeroed entry ends the option list.
    mOptions[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
    mFeatureList = {&mMapFeature, &mUnmapFeature};
    if (withOptions) mFeatureList.push_back(&mOptionsFeature);
    // The null ends the list; data() is taken only after this last push_back, since growth may
    // move the storage.
    mFeatureList.push_back(nullptr);
    mInstance = lilv_plugin_instantiate(world.Plugin(), rate, mFeatureList.data());
    if (!mInstance) return;
    // Audio ports get a control slot here too, and the loop below moves them to their buffers
    // before anything runs.
    for (std::uint32_t i = 0; i < ports; ++i) lilv_instance_connect_port(mInstance, i, &mValues[i]);
    const char* audio[4] = {"in_l", "in_r", "out_l", "out_r"};
    for (int c = 0; c < 4; ++c) {
      lilv_instance_connect_port(mInstance, world.PortIndex(audio[c]), mBuffers[static_cast<std::size_t>(c)].data());
    }
    lilv_instance_activate(mInstance);
  }
  ~Instance() {
    if (!mInstance) return;
    lilv_instance_deactivate(mInstance);
    lilv_instance_free(mInstance);
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  bool Ready() const { return mInstance != nullptr; }
  LilvInstance* Get() const { return mInstance; }
  int MaxBlock() const { return mMaxBlock; }

  float& Port(const char* symbol) { return mValues.at(TheWorld().PortIndex(symbol)); }
  // Goes through the symbol to the port's slot; at() throws for an index outside 0 to 16.
  float& Param(int index) { return Port(kParamSymbols.at(static_cast<std::size_t>(index))); }

  float* In(int channel) { return mBuffers[static_cast<std::size_t>(channel)].data(); }
  // Buffers 0 and 1 are the inputs, 2 and 3 the outputs, so Out(1) is mBuffers[3].
  float* Out(int channel) { return mBuffers[static_cast<std::size_t>(2 + channel)].data(); }
  // Points an audio port at a buffer of the caller's (for in-place runs).
  void ConnectAudio(const char* symbol, float* data) {
    lilv_instance_connect_port(mInstance, TheWorld().PortIndex(symbol), data);
  }

  // frames must not exceed MaxBlock() while the instance's own buffers are connected, as they hold
  // no more.
  void Run(int frames) { lilv_instance_run(mInstance, static_cast<std::uint32_t>(frames)); }

private:
  int mMaxBlock;
  std::vector<std::vector<float>> mBuffers;
  std::vector<float> mValues;
  std::int32_t mMaxBlockValue = 0;
  LV2_Options_Option mOptions[2]{};
  LV2_Feature mMapFeature{LV2_URID__map, Urids().MapFeature()};
  LV2_Feature mUnmapFeature{LV2_URID__unmap, Urids().UnmapFeature()};
  LV2_Feature mOptionsFeature{LV2_OPTIONS__options, mOptions};
  std::vector<const LV2_Feature*> mFeatureList;
  LilvInstance* mInstance = nullptr;
};

}  // namespace lv2test
