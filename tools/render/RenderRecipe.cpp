/*
 * Loads the module once and turns the options into a state and a list of settings, from which
 * Start builds each ready instance. One further instance, the catalogue, is the reference for the
 * class, the state size and the parameters. The constructor's order matters: the module comes
 * before the catalogue, and the catalogue before the preset and the settings that are checked
 * against it.
 */
#include "tools/render/RenderRecipe.h"

#include "tools/render/DemoPreset.h"
#include "tools/render/PluginInstance.h"
#include "tools/render/PresetFile.h"
#include "tools/render/StateFile.h"
#include "tools/vst3host/VstModule.h"
#include "tools/vst3host/VstPresetFile.h"

#include <iterator>

namespace render {

RenderRecipe::RenderRecipe(const RenderOptions& options) : mOptions(options) {
  if (!mOptions.statePath.empty()) {
    mState = StateFile::Read(mOptions.statePath);
    mHasState = true;
  }
  mModule = std::make_shared<const vst3host::VstModule>(mOptions.modulePath);
  mCatalogue = std::make_unique<PluginInstance>(mModule, mOptions.modulePath);
  // With both options given, the preset wins, as it overwrites the state file's bytes in mState.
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
  if (RendersTheDemoUnset()) TakeDemoPreset();
  for (const std::string& text : mOptions.settings) mSettings.push_back(ParameterSetting::Resolve(text, *mCatalogue));
}

// Defaulted here, where PluginInstance is a complete type, as deleting the catalogue requires.
RenderRecipe::~RenderRecipe() = default;

bool RenderRecipe::RendersTheDemoUnset() const {
  const RenderOptions& o = mOptions;
  return o.inputPath.empty() && o.inputs.empty() && o.settings.empty() && o.statePath.empty() && o.presetPath.empty() &&
         !o.listParams;
}

// Only for the plug-in the preset was made for; another module renders the
// demo at its own defaults.
void RenderRecipe::TakeDemoPreset() {
  const std::vector<std::uint8_t> bytes(std::begin(kDemoPresetBytes), std::end(kDemoPresetBytes));
  const ModuleIdentity& module = mCatalogue->Identity();
  // Compared here first because PresetFile::Parse throws for another class, while for the demo a
  // mismatch is no error.
  if (vst3host::VstPresetFile::Parse(bytes.data(), bytes.size()).classId != module.classId) return;
  PresetFile::Loaded preset = PresetFile::Parse(bytes, "the demo's", module, mCatalogue->SaveState().size());
  mState = std::move(preset.state);
  mHasState = true;
  mPresetName = std::move(preset.name);
  mPresetSource = "the factory presets (the demo's setting; --set, --state or --preset give others)";
}

std::unique_ptr<PluginInstance> RenderRecipe::Start(double sampleRate, int maxBlock, bool doublePrecision) const {
  auto plugin = std::make_unique<PluginInstance>(mModule, mOptions.modulePath);
  plugin->Setup(sampleRate, maxBlock, doublePrecision);
  if (mHasState) plugin->RestoreState(mState);
  plugin->Activate();
  // Settings go over the restored state. They are only queued here and reach the plug-in with the
  // first Process call.
  for (const ParameterSetting& s : mSettings) plugin->QueueChange(s.id, s.normalized);
  return plugin;
}

std::vector<std::uint8_t> RenderRecipe::SettledState() const {
  const auto plugin = Start(44100.0, 1, mOptions.doublePrecision);
  // An empty block delivers the queued settings.
  double samples64[2][1] = {};
  float samples32[2][1] = {};
  // The sample type must match the precision given to Start. One frame per channel is enough,
  // since maxBlock is 1 and the block has no frames.
  void* channels[2] = {mOptions.doublePrecision ? static_cast<void*>(samples64[0]) : samples32[0],
                       mOptions.doublePrecision ? static_cast<void*>(samples64[1]) : samples32[1]};
  plugin->Process(channels, channels, 0);
  plugin->Stop();
  return plugin->SaveState();
}

}  // namespace render
