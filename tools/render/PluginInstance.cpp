#include "tools/render/PluginInstance.h"

#include "host/vst3/IPluginFactory.h"
#include "tools/vst3host/MemoryStream.h"
#include "tools/vst3host/Utf16.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string_view>

namespace render {
namespace {

// Parameter lists longer than this are a broken module, not a big plug-in.
constexpr vst3::int32 kMaxParameters = 1 << 16;

std::string FixedText(const char* text, std::size_t width) { return std::string(text, ::strnlen(text, width)); }

std::string ResultName(vst3::tresult result) {
  switch (result) {
    case vst3::kResultOk: return "kResultOk";
    case vst3::kResultFalse: return "kResultFalse";
    case vst3::kNoInterface: return "kNoInterface";
    case vst3::kInvalidArgument: return "kInvalidArgument";
    case vst3::kNotImplemented: return "kNotImplemented";
    case vst3::kInternalError: return "kInternalError";
    case vst3::kNotInitialized: return "kNotInitialized";
    case vst3::kOutOfMemory: return "kOutOfMemory";
    default: return "result " + std::to_string(result);
  }
}

std::string HexId(const vst3::TUID& cid) {
  std::string text;
  for (const auto byte : cid) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(static_cast<unsigned char>(byte)));
    text += digits;
  }
  return text;
}

// Everything but processing goes through here: one instance's set-up may not
// overlap another's, as on a host's single user-interface thread.
std::mutex& LifecycleMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

PluginInstance::PluginInstance(const std::string& modulePath)
    : PluginInstance(std::make_shared<const vst3host::VstModule>(modulePath), modulePath) {}

PluginInstance::PluginInstance(std::shared_ptr<const vst3host::VstModule> module, const std::string& modulePath)
    : module_(std::move(module)) {
  const std::lock_guard lock(LifecycleMutex());
  CreateInstance();
  ReadParameters();
  ReadIdentity(modulePath);
}

PluginInstance::~PluginInstance() {
  const std::lock_guard lock(LifecycleMutex());
  // Teardown must not throw; results are no longer of use here.
  if (processing_) processor_->setProcessing(0);
  if (active_) component_->setActive(0);
  if (initialized_) component_->terminate();
  controller_.Reset();
  processor_.Reset();
  component_.Reset();
  module_.reset();
}

void PluginInstance::Check(vst3::tresult result, const char* call) const {
  if (result != vst3::kResultOk) {
    throw std::runtime_error("module call " + std::string(call) + " failed (" + ResultName(result) + ")");
  }
}

void PluginInstance::CreateInstance() {
  vst3::IPluginFactory* factory = module_->Factory();
  const vst3::int32 count = factory->countClasses();
  for (vst3::int32 i = 0; i < count && !component_; ++i) {
    vst3::PClassInfo info{};
    if (factory->getClassInfo(i, &info) != vst3::kResultOk) continue;
    if (FixedText(info.category, sizeof info.category) != vst3::kVstAudioEffectClass) continue;
    name_ = FixedText(info.name, sizeof info.name);
    identity_.className = name_;
    identity_.classId = HexId(info.cid);
    identity_.category = FixedText(info.category, sizeof info.category);
    void* obj = nullptr;
    Check(factory->createInstance(info.cid, vst3::IComponent::iid.data(), &obj), "createInstance");
    if (!obj) throw std::runtime_error("module's createInstance succeeded without giving an object");
    component_ = vst3host::InterfacePtr<vst3::IComponent>::Adopt(static_cast<vst3::IComponent*>(obj));
  }
  if (!component_) throw std::runtime_error("module registers no audio effect class");

  // A failed initialize is answered by releasing the object without terminate.
  Check(component_->initialize(&hostContext_), "initialize");
  initialized_ = true;

  processor_ = vst3host::QueryInterface<vst3::IAudioProcessor>(component_.Get());
  if (!processor_) throw std::runtime_error("module's effect offers no IAudioProcessor");
  controller_ = vst3host::QueryInterface<vst3::IEditController>(component_.Get());
  if (!controller_) {
    throw std::runtime_error("module's effect offers no IEditController on its component object");
  }
}

void PluginInstance::ReadIdentity(const std::string& modulePath) {
  identity_.path = modulePath;
  identity_.binary = module_->BinaryPath();
  vst3::IPluginFactory* factory = module_->Factory();
  vst3::PFactoryInfo info{};
  if (factory->getFactoryInfo(&info) == vst3::kResultOk) {
    identity_.factoryVendor = FixedText(info.vendor, sizeof info.vendor);
  }
  const auto factory2 = vst3host::QueryInterface<vst3::IPluginFactory2>(factory);
  if (!factory2) return;
  const vst3::int32 count = factory->countClasses();
  for (vst3::int32 i = 0; i < count; ++i) {
    vst3::PClassInfo2 info2{};
    if (factory2->getClassInfo2(i, &info2) != vst3::kResultOk) continue;
    if (HexId(info2.cid) != identity_.classId) continue;
    identity_.subCategories = FixedText(info2.subCategories, sizeof info2.subCategories);
    identity_.classVendor = FixedText(info2.vendor, sizeof info2.vendor);
    identity_.version = FixedText(info2.version, sizeof info2.version);
    identity_.sdkVersion = FixedText(info2.sdkVersion, sizeof info2.sdkVersion);
    return;
  }
}

void PluginInstance::ReadParameters() {
  const vst3::int32 count = controller_->getParameterCount();
  if (count < 0 || count > kMaxParameters) {
    throw std::runtime_error("module reports an impossible parameter count " + std::to_string(count));
  }
  parameters_.reserve(static_cast<std::size_t>(count));
  for (vst3::int32 i = 0; i < count; ++i) {
    vst3::ParameterInfo info{};
    Check(controller_->getParameterInfo(i, info), "getParameterInfo");
    ParameterDescription p;
    p.id = info.id;
    p.title = vst3host::FromString128(info.title);
    p.units = vst3host::FromString128(info.units);
    p.stepCount = info.stepCount;
    p.flags = info.flags;
    p.defaultNormalized = info.defaultNormalizedValue;
    p.minPlain = controller_->normalizedParamToPlain(info.id, 0.0);
    p.maxPlain = controller_->normalizedParamToPlain(info.id, 1.0);
    if (!std::isfinite(p.minPlain) || !std::isfinite(p.maxPlain) || !std::isfinite(p.defaultNormalized)) {
      throw std::runtime_error("module reports a non-finite range or default for parameter \"" + p.title + "\"");
    }
    parameters_.push_back(std::move(p));
  }
}

std::string PluginInstance::DisplayText(vst3::ParamID id, double normalized) const {
  const std::lock_guard lock(LifecycleMutex());
  vst3::String128 text{};
  if (controller_->getParamStringByValue(id, normalized, text) != vst3::kResultOk) return {};
  return vst3host::FromString128(text);
}

double PluginInstance::PlainToNormalized(vst3::ParamID id, double plain) const {
  const std::lock_guard lock(LifecycleMutex());
  return controller_->plainParamToNormalized(id, plain);
}

double PluginInstance::NormalizedValue(vst3::ParamID id) const {
  const std::lock_guard lock(LifecycleMutex());
  return controller_->getParamNormalized(id);
}

double PluginInstance::PlainValue(vst3::ParamID id) const {
  const std::lock_guard lock(LifecycleMutex());
  return controller_->normalizedParamToPlain(id, controller_->getParamNormalized(id));
}

void PluginInstance::RestoreState(const std::vector<std::uint8_t>& chunk) {
  const std::lock_guard lock(LifecycleMutex());
  vst3host::MemoryStream stream(chunk);
  Check(controller_->setControllerState(&stream), "setState");
}

std::vector<std::uint8_t> PluginInstance::SaveState() const {
  const std::lock_guard lock(LifecycleMutex());
  vst3host::MemoryStream stream;
  Check(controller_->getControllerState(&stream), "getState");
  return stream.Bytes();
}

void PluginInstance::Setup(double sampleRate, int maxBlock, bool doublePrecision) {
  const std::lock_guard lock(LifecycleMutex());
  const vst3::int32 inputs = component_->getBusCount(vst3::kAudio, vst3::kInput);
  const vst3::int32 outputs = component_->getBusCount(vst3::kAudio, vst3::kOutput);
  if (inputs != 1 || outputs != 1) {
    throw std::runtime_error("module has " + std::to_string(inputs) + " audio inputs and " + std::to_string(outputs) +
                             " audio outputs; only one of each is supported");
  }
  vst3::BusInfo bus{};
  Check(component_->getBusInfo(vst3::kAudio, vst3::kInput, 0, bus), "getBusInfo");
  Check(component_->getBusInfo(vst3::kAudio, vst3::kOutput, 0, bus), "getBusInfo");
  Check(component_->activateBus(vst3::kAudio, vst3::kInput, 0, 1), "activateBus");
  Check(component_->activateBus(vst3::kAudio, vst3::kOutput, 0, 1), "activateBus");

  vst3::SpeakerArrangement in = vst3::SpeakerArr::kStereo;
  vst3::SpeakerArrangement out = vst3::SpeakerArr::kStereo;
  if (processor_->setBusArrangements(&in, 1, &out, 1) != vst3::kResultTrue) {
    throw std::runtime_error("module does not accept a stereo input and output");
  }
  const vst3::int32 sampleSize = doublePrecision ? vst3::kSample64 : vst3::kSample32;
  if (processor_->canProcessSampleSize(sampleSize) != vst3::kResultTrue) {
    throw std::runtime_error(doublePrecision ? "module cannot process 64-bit samples"
                                             : "module cannot process 32-bit samples");
  }
  vst3::ProcessSetup setup{};
  setup.processMode = vst3::kOffline;
  setup.symbolicSampleSize = sampleSize;
  setup.maxSamplesPerBlock = maxBlock;
  setup.sampleRate = sampleRate;
  Check(processor_->setupProcessing(setup), "setupProcessing");
  doublePrecision_ = doublePrecision;
  maxBlock_ = maxBlock;
  sampleRate_ = sampleRate;
  setUp_ = true;
}

void PluginInstance::Activate() {
  const std::lock_guard lock(LifecycleMutex());
  if (!setUp_) throw std::logic_error("Activate before Setup");
  Check(component_->setActive(1), "setActive");
  active_ = true;
  // Many plug-ins have nothing to do here and say so.
  const vst3::tresult started = processor_->setProcessing(1);
  if (started != vst3::kResultOk && started != vst3::kNotImplemented) Check(started, "setProcessing");
  processing_ = true;
  framesDone_ = 0;
}

void PluginInstance::QueueChange(vst3::ParamID id, double normalized) {
  if (!changes_.Add(id, 0, normalized)) throw std::runtime_error("out of memory for parameter changes");
}

void PluginInstance::Process(void* const* inputs, void* const* outputs, int nFrames) {
  if (!processing_) throw std::logic_error("Process before Activate");
  if (nFrames < 0 || nFrames > maxBlock_) throw std::logic_error("block larger than the set-up maximum");

  vst3::AudioBusBuffers in{};
  vst3::AudioBusBuffers out{};
  in.numChannels = 2;
  out.numChannels = 2;
  if (doublePrecision_) {
    in.channelBuffers64 = reinterpret_cast<vst3::Sample64**>(const_cast<void**>(inputs));
    out.channelBuffers64 = reinterpret_cast<vst3::Sample64**>(const_cast<void**>(outputs));
  } else {
    in.channelBuffers32 = reinterpret_cast<vst3::Sample32**>(const_cast<void**>(inputs));
    out.channelBuffers32 = reinterpret_cast<vst3::Sample32**>(const_cast<void**>(outputs));
  }
  vst3::ProcessContext context{};
  context.sampleRate = sampleRate_;
  context.projectTimeSamples = framesDone_;

  vst3::ProcessData data{};
  data.processMode = vst3::kOffline;
  data.symbolicSampleSize = doublePrecision_ ? vst3::kSample64 : vst3::kSample32;
  data.numSamples = nFrames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &in;
  data.outputs = &out;
  data.inputParameterChanges = &changes_;
  data.processContext = &context;
  const vst3::tresult result = processor_->process(data);
  changes_.Clear();
  if (result != vst3::kResultOk) {
    throw std::runtime_error("module's process failed at frame " + std::to_string(framesDone_) + " (" +
                             ResultName(result) + ")");
  }
  framesDone_ += nFrames;
}

void PluginInstance::Stop() {
  const std::lock_guard lock(LifecycleMutex());
  if (processing_) {
    const vst3::tresult stopped = processor_->setProcessing(0);
    processing_ = false;
    if (stopped != vst3::kResultOk && stopped != vst3::kNotImplemented) Check(stopped, "setProcessing");
  }
  if (active_) {
    active_ = false;
    Check(component_->setActive(0), "setActive");
  }
}

}  // namespace render
