#pragma once
#include "tools/render/ParameterSetting.h"
#include "tools/render/RenderOptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vst3host {
class VstModule;
}

namespace render {

class PluginInstance;

// What every instance of one run shares: the module, loaded once, the state
// file's bytes and the --set values resolved against the plug-in's
// parameters. Each file of a batch, and each measurement of a render, starts
// its own instance from here, so they all have the same settings.
class RenderRecipe {
public:
  // Loads the module, reads --state or --preset and resolves --set; throws
  // std::runtime_error with a one-line reason.
  explicit RenderRecipe(const RenderOptions& options);
  ~RenderRecipe();
  RenderRecipe(const RenderRecipe&) = delete;
  RenderRecipe& operator=(const RenderRecipe&) = delete;

  const RenderOptions& Options() const { return mOptions; }
  // An instance kept for reading the parameter list; it processes nothing.
  const PluginInstance& Catalogue() const { return *mCatalogue; }

  // A new instance set up for the rate and block, the state restored and
  // activated, the --set values queued for its first block, as a host's
  // automation would deliver them.
  std::unique_ptr<PluginInstance> Start(double sampleRate, int maxBlock, bool doublePrecision) const;
  // The state chunk an instance holds once it has taken the settings.
  std::vector<std::uint8_t> SettledState() const;
  // The name of the preset the settings start from; empty without one.
  const std::string& PresetName() const { return mPresetName; }
  const std::string& PresetSource() const { return mPresetSource; }

private:
  // No input, no --set, --state or --preset: the demo at its factory preset.
  bool RendersTheDemoUnset() const;
  void TakeDemoPreset();

  RenderOptions mOptions;
  std::shared_ptr<const vst3host::VstModule> mModule;
  bool mHasState = false;
  std::vector<std::uint8_t> mState;
  std::string mPresetName;
  std::string mPresetSource;
  std::vector<ParameterSetting> mSettings;
  std::unique_ptr<PluginInstance> mCatalogue;
};

}  // namespace render
