/*
 * Gives the module tests a loaded plug-in, stereo buffers and a repeatable signal to drive it
 * with. The shared module supplies the factory, a PluginHost creates a component from it and
 * queries the other interfaces on that component. A test checks Ready() first, because Start,
 * Setup, Process and Plain use those interfaces without a null check. Parameter changes travel
 * with a process call and are read back through the controller.
 */
#pragma once
// A small host around the built bundle, loaded exactly as a host loads it
// (dlopen and GetPluginFactory through the shared loader). Each PluginHost
// owns one instance through its IComponent and the interfaces queried on it.
#include "tests/common/GoldenClassId.h"
#include "tests/common/StereoProcessData.h"
#include "tools/vst3host/HostApplication.h"
#include "tools/vst3host/InterfacePtr.h"
#include "tools/vst3host/ParameterChanges.h"
#include "tools/vst3host/VstModule.h"
#include "vst3/IAudioProcessor.h"
#include "vst3/IComponent.h"
#include "vst3/IEditController.h"
#include "vst3/IUnitInfo.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace moduletest {

inline constexpr vst3::ParamID kPresetId = 0x70727374;
inline constexpr vst3::ParamID kBypassId = 0x62706173;

inline const char* ClassId() { return reinterpret_cast<const char*>(kGoldenClassId); }

// One module for the whole test binary: hosts load a module once and create
// many instances from it.
inline vst3host::VstModule& Module() {
  // Built on the first call and kept until the process exits, so it outlives any PluginHost held
  // as a local in a test.
  static vst3host::VstModule module(FENDLE_BUNDLE_PATH);
  return module;
}

inline std::u16string U16(const char* text) {
  std::u16string out;
  // Going through unsigned char keeps bytes above 0x7F from being sign-extended: 0xE9 becomes
  // 0x00E9, not 0xFFE9.
  for (; *text; ++text) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
  return out;
}

// Stops at the terminator or after max units, so a full fixed-size array without a terminator is
// not overrun.
inline std::string Ascii(const vst3::char16* text, std::size_t max = 128) {
  std::string out;
  for (std::size_t i = 0; i < max && text[i]; ++i) out.push_back(static_cast<char>(text[i]));
  return out;
}

// Stereo buffers of one sample type for the process call.
template <class Sample>
struct StereoBuffers {
  // The samples start at zero. The pointers refer to this object's own vectors, so resizing one,
  // or copying the struct, leaves them pointing at the old storage.
  explicit StereoBuffers(int frames)
      : in(2, std::vector<Sample>(static_cast<std::size_t>(frames))),
        out(2, std::vector<Sample>(static_cast<std::size_t>(frames))) {
    for (int c = 0; c < 2; ++c) {
      inPtr[c] = in[static_cast<std::size_t>(c)].data();
      outPtr[c] = out[static_cast<std::size_t>(c)].data();
    }
  }
  std::vector<std::vector<Sample>> in;
  std::vector<std::vector<Sample>> out;
  Sample* inPtr[2];
  Sample* outPtr[2];
};

class PluginHost {
public:
  PluginHost() {
    void* obj = nullptr;
    Module().Factory()->createInstance(ClassId(), vst3::IComponent::iid.data(), &obj);
    // The cast from void is valid because IComponent is the interface asked for. If obj is still
    // null, the constructor stops here and Ready() answers false.
    component = vst3host::InterfacePtr<vst3::IComponent>::Adopt(static_cast<vst3::IComponent*>(obj));
    if (!component) return;
    initialized = component->initialize(&context) == vst3::kResultOk;
    processor = vst3host::QueryInterface<vst3::IAudioProcessor>(component.Get());
    controller = vst3host::QueryInterface<vst3::IEditController>(component.Get());
    units = vst3host::QueryInterface<vst3::IUnitInfo>(component.Get());
  }
  // The queried interfaces are let go before terminate; the component's own reference goes last,
  // when the members are destroyed. A component whose initialize failed is not terminated.
  ~PluginHost() {
    processor.Reset();
    controller.Reset();
    units.Reset();
    if (component && initialized) component->terminate();
  }

  // Leaves units out, so a test that needs IUnitInfo has to check that pointer itself.
  bool Ready() const { return component && processor && controller && initialized; }

  vst3::tresult Setup(int maxBlock, double rate = 44100.0, vst3::int32 sampleSize = vst3::kSample32) {
    vst3::ProcessSetup setup{vst3::kRealtime, sampleSize, maxBlock, rate};
    return processor->setupProcessing(&setup);
  }

  // Standard host start: stereo arrangement, set-up, activation.
  bool Start(int maxBlock, vst3::int32 sampleSize = vst3::kSample32, double rate = 44100.0) {
    vst3::SpeakerArrangement in = vst3::SpeakerArr::kStereo;
    vst3::SpeakerArrangement out = vst3::SpeakerArr::kStereo;
    // The chain stops at the first refusal, so nothing is activated after a failed set-up. Setup
    // takes the rate before the sample size, the reverse of Start.
    return processor->setBusArrangements(&in, 1, &out, 1) == vst3::kResultTrue &&
           Setup(maxBlock, rate, sampleSize) == vst3::kResultOk && component->setActive(1) == vst3::kResultOk &&
           processor->setProcessing(1) == vst3::kResultOk;
  }

  template <class Sample>
  vst3::tresult Process(StereoBuffers<Sample>& buffers, int frames, vst3::IParameterChanges* changes = nullptr) {
    StereoProcessData call(buffers.inPtr, buffers.outPtr, frames, changes);
    return processor->process(&call.data);
  }

  // One block with only parameter changes (a host's flush).
  vst3::tresult Flush(vst3::IParameterChanges* changes, vst3::int32 sampleSize = vst3::kSample32) {
    // Zeroed data means no frames and no buses, so only the queues can have an effect.
    vst3::ProcessData data{};
    data.symbolicSampleSize = sampleSize;
    data.inputParameterChanges = changes;
    return processor->process(&data);
  }

  double Plain(vst3::ParamID id) { return controller->normalizedParamToPlain(id, controller->getParamNormalized(id)); }

  // Declared before the component so that it is destroyed after it: the plug-in was given this
  // context in initialize.
  vst3host::HostApplication context;
  vst3host::InterfacePtr<vst3::IComponent> component;
  vst3host::InterfacePtr<vst3::IAudioProcessor> processor;
  vst3host::InterfacePtr<vst3::IEditController> controller;
  vst3host::InterfacePtr<vst3::IUnitInfo> units;
  bool initialized = false;
};

// A drum-like test signal: decaying bursts, loud enough to be compressed.
template <class Sample>
void FillTestSignal(StereoBuffers<Sample>& buffers, int frames, int start = 0) {
  for (int i = 0; i < frames; ++i) {
    // The signal depends on the absolute position, so blocks with consecutive starts join into one
    // signal whatever their length. A burst restarts every 4410 samples; 600 samples into it the
    // envelope is 0.9 / e, about 0.33.
    const int t = start + i;
    const double envelope = 0.9 * std::exp(-static_cast<double>(t % 4410) / 600.0);
    const double l = envelope * std::sin(0.031 * t);
    const double r = envelope * std::sin(0.047 * t + 0.5) * 0.7;
    buffers.in[0][static_cast<std::size_t>(i)] = static_cast<Sample>(l);
    buffers.in[1][static_cast<std::size_t>(i)] = static_cast<Sample>(r);
  }
}

}  // namespace moduletest
