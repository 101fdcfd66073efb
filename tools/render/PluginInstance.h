#pragma once
#include "tools/render/ModuleIdentity.h"
#include "tools/render/ParameterDescription.h"
#include "tools/vst3host/HostApplication.h"
#include "tools/vst3host/InterfacePtr.h"
#include "tools/vst3host/ParameterChanges.h"
#include "tools/vst3host/VstModule.h"
#include "vst3/IAudioProcessor.h"
#include "vst3/IComponent.h"
#include "vst3/IEditController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace render {

// One instance of the module's audio effect, driven through the host call
// sequence: created with IComponent, initialised with our host context, its
// processor and controller found by queryInterface on the same object. Every
// result the module returns is checked; a failure throws std::runtime_error
// with a one-line reason. Each instance is driven from one thread at a time;
// several instances of one module may process on threads of their own, while
// creation, set-up, state and teardown of all of them take turns, as a host's
// user-interface thread would serialise them.
class PluginInstance {
public:
  // Loads the module for this instance alone.
  explicit PluginInstance(const std::string& modulePath);
  // An instance of a module loaded once for several.
  // modulePath: how the user named it, for the identity.
  PluginInstance(std::shared_ptr<const vst3host::VstModule> module, const std::string& modulePath);
  // An instance from a factory the caller has already (linked in rather
  // than loaded); it stays the caller's and must outlive this object.
  explicit PluginInstance(vst3::IPluginFactory& factory);
  // Stops processing if it runs, terminates and releases the instance; the
  // module unloads with its last instance.
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  const std::string& Name() const { return mName; }
  const ModuleIdentity& Identity() const { return mIdentity; }
  const std::vector<ParameterDescription>& Parameters() const { return mParameters; }
  // The controller's display text of a normalised value; empty when it has none.
  std::string DisplayText(vst3::ParamID id, double normalized) const;
  double PlainToNormalized(vst3::ParamID id, double plain) const;
  // The controller's current value of a parameter, normalised and plain.
  double NormalizedValue(vst3::ParamID id) const;
  double PlainValue(vst3::ParamID id) const;

  void RestoreState(const std::vector<std::uint8_t>& chunk);
  std::vector<std::uint8_t> SaveState() const;

  // Stereo buses and the processing set-up, still inactive (state restored
  // now survives the set-up, which clears the bypass flag).
  void Setup(double sampleRate, int maxBlock, bool doublePrecision);
  // Activation and processing on.
  void Activate();
  // Delivered with the next Process call, at its first sample.
  void QueueChange(vst3::ParamID id, double normalized);
  // One block of nFrames (at most the maxBlock given to Setup); the buffers
  // are two channels of the sample size given to Setup. nFrames may be 0 to
  // deliver queued changes alone.
  void Process(void* const* inputs, void* const* outputs, int nFrames);
  void Stop();

private:
  void CreateInstance();
  void ReadParameters();
  void Check(vst3::tresult result, const char* call) const;

  void ReadIdentity(const std::string& modulePath);

  std::shared_ptr<const vst3host::VstModule> mModule;
  ModuleIdentity mIdentity;
  vst3::IPluginFactory* mFactory = nullptr;
  vst3host::HostApplication mHostContext{"fendle-render"};
  vst3host::ParameterChanges mChanges;
  vst3host::InterfacePtr<vst3::IComponent> mComponent;
  vst3host::InterfacePtr<vst3::IAudioProcessor> mProcessor;
  vst3host::InterfacePtr<vst3::IEditController> mController;
  std::string mName;
  std::vector<ParameterDescription> mParameters;
  bool mInitialized = false;
  bool mSetUp = false;
  bool mActive = false;
  bool mProcessing = false;
  bool mDoublePrecision = false;
  int mMaxBlock = 0;
  double mSampleRate = 0.0;
  std::int64_t mFramesDone = 0;
};

}  // namespace render
