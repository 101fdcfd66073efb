/*
 * Brings one plug-in instance from creation to a running state and takes it down again, so that
 * callers only hand over buffers. The constructor does every set-up step or throws; Process then
 * wraps each block's pointers for the processor, and the destructor undoes the steps in reverse.
 */
#pragma once

#include "bench/module/LoadedModule.h"
#include "tests/common/StereoProcessData.h"
#include "tools/vst3host/HostApplication.h"
#include "tools/vst3host/InterfacePtr.h"
#include "vst3/IAudioProcessor.h"
#include "vst3/IComponent.h"

#include <stdexcept>

namespace FendleBench {

// An instance from the loaded module, started as a host starts it: 32-bit
// stereo at 44.1 kHz, blocks of up to `maxBlock` frames.
class ModuleInstance {
public:
  explicit ModuleInstance(int maxBlock) {
    void* obj = nullptr;
    LoadedModule().Factory()->createInstance(CompressorClassId(), vst3::IComponent::iid.data(), &obj);
    mComponent = vst3host::InterfacePtr<vst3::IComponent>::Adopt(static_cast<vst3::IComponent*>(obj));
    if (!mComponent || mComponent->initialize(&mContext) != vst3::kResultOk) throw std::runtime_error("no instance");
    mProcessor = vst3host::QueryInterface<vst3::IAudioProcessor>(mComponent.Get());
    vst3::SpeakerArrangement in = vst3::SpeakerArr::kStereo;
    vst3::SpeakerArrangement out = vst3::SpeakerArr::kStereo;
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, maxBlock, 44100.0};
    // The order matters: buses and block size are settled before activation, and processing starts
    // last. The || chain stops at the first refusal, so no later step runs on a half-configured
    // instance.
    if (!mProcessor || mProcessor->setBusArrangements(&in, 1, &out, 1) != vst3::kResultTrue ||
        mProcessor->setupProcessing(&setup) != vst3::kResultOk || mComponent->setActive(1) != vst3::kResultOk ||
        mProcessor->setProcessing(1) != vst3::kResultOk)
      throw std::runtime_error("instance refused the set-up");
  }
  // Runs only if the constructor finished, so both pointers are set here. The processor reference
  // is dropped before terminate; the component's own goes afterwards, with the members.
  ~ModuleInstance() {
    mProcessor->setProcessing(0);
    mComponent->setActive(0);
    mProcessor.Reset();
    mComponent->terminate();
  }
  ModuleInstance(const ModuleInstance&) = delete;
  ModuleInstance& operator=(const ModuleInstance&) = delete;

  vst3::IAudioProcessor* Processor() { return mProcessor.Get(); }
  vst3::IComponent* Component() { return mComponent.Get(); }

  // Keep `frames` within the constructor's maxBlock; nothing here checks it.
  vst3::tresult Process(float** inputs, float** outputs, int frames, vst3::IParameterChanges* changes) {
    StereoProcessData call(inputs, outputs, frames, changes);
    return mProcessor->process(&call.data);
  }

private:
  // Declared first so that it is destroyed last, outliving the component that was initialised with
  // its address.
  vst3host::HostApplication mContext;
  vst3host::InterfacePtr<vst3::IComponent> mComponent;
  vst3host::InterfacePtr<vst3::IAudioProcessor> mProcessor;
};

}  // namespace FendleBench
