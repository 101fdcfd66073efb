#include "tools/render/RenderRecipe.h"

#include "tools/render/PluginInstance.h"
#include "tools/render/PresetFile.h"
#include "tools/render/StateFile.h"
#include "tools/vst3host/VstModule.h"

namespace render {

RenderRecipe::RenderRecipe(const RenderOptions& options) : mOptions(options) {
  if (!mOptions.statePath.empty()) {
    mState = StateFile::Read(mOptions.statePath);
    mHasState = true;
  }
  mModule = std::make_shared<const vst3host::VstModule>(mOptions.modulePath);
  mCatalogue = std::make_unique<PluginInstance>(mModule, mOptions.modulePath);
  if (!mOptions.presetPath.empty()) {
    // A host checks the class and takes the controller state; its size is
    // what the plug-in itself saves.
    PresetFile::Loaded preset =
        PresetFile::Read(mOptions.presetPath, mCatalogue->Identity(), mCatalogue->SaveState().size());
    mState = std::move(preset.state);
    mHasState = true;
    mPresetName = std::move(preset.name);
    mPresetSource = mOptions.presetPath;
  }
  for (const std::string& text : mOptions.settings) mSettings.push_back(ParameterSetting::Resolve(text, *mCatalogue));
}

RenderRecipe::~RenderRecipe() = default;

std::unique_ptr<PluginInstance> RenderRecipe::Start(double sampleRate, int maxBlock, bool doublePrecision) const {
  auto plugin = std::make_unique<PluginInstance>(mModule, mOptions.modulePath);
  plugin->Setup(sampleRate, maxBlock, doublePrecision);
  if (mHasState) plugin->RestoreState(mState);
  plugin->Activate();
  for (const ParameterSetting& s : mSettings) plugin->QueueChange(s.id, s.normalized);
  return plugin;
}

std::vector<std::uint8_t> RenderRecipe::SettledState() const {
  const auto plugin = Start(44100.0, 1, mOptions.doublePrecision);
  // An empty block delivers the queued settings.
  double samples64[2][1] = {};
  float samples32[2][1] = {};
  void* channels[2] = {mOptions.doublePrecision ? static_cast<void*>(samples64[0]) : samples32[0],
                       mOptions.doublePrecision ? static_cast<void*>(samples64[1]) : samples32[1]};
  plugin->Process(channels, channels, 0);
  plugin->Stop();
  return plugin->SaveState();
}

}  // namespace render
