/*
 * Hosts one audio effect of a VST3 module, from creating it to feeding it blocks and shutting it
 * down. Construction creates the component, fetches its processor and controller interfaces, and
 * reads the parameter list and identity. After that the order is Setup, Activate, any number of
 * Process calls, then Stop; Activate and Process throw when called too early. Parameter changes
 * are queued and travel with the next block. Set-up, state and parameter queries share one
 * process-wide lock, while QueueChange and Process take none. Failed module calls mostly surface
 * as exceptions that name the call and its result.
 */
#include "tools/render/PluginInstance.h"

#include "tools/vst3host/MemoryStream.h"
#include "tools/vst3host/Utf16.h"
#include "vst3/IPluginFactory.h"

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

// The factory's text fields have a fixed width and may be filled to the end without a terminator,
// so the length is bounded by the field.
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

// The text hosts write for a class ID, the same on every platform.
std::string HexId(const vst3::TUID& cid) { return vst3::uidText(cid).c_str(); }

// Everything but processing goes through here: one instance's set-up may not
// overlap another's, as on a host's single user-interface thread.
std::mutex& LifecycleMutex() {
  // One mutex for the whole process, created at first use. It is not recursive: a method that
  // holds it must not call another that locks it. That is why the private helpers run by the
  // constructors take no lock themselves.
  static std::mutex mutex;
  return mutex;
}

}  // namespace

PluginInstance::PluginInstance(const std::string& modulePath)
    : PluginInstance(std::make_shared<const vst3host::VstModule>(modulePath), modulePath) {}

// The factory is fetched through mModule because the parameter has already been moved from. This
// needs mModule to be declared before mFactory, since members are initialised in declaration
// order.
PluginInstance::PluginInstance(std::shared_ptr<const vst3host::VstModule> module, const std::string& modulePath)
    : mModule(std::move(module)), mFactory(mModule->Factory()) {
  const std::lock_guard lock(LifecycleMutex());
  CreateInstance();
  ReadParameters();
  ReadIdentity(modulePath);
}

// Works on a factory the caller already has. No module is held, so the path and binary in the
// identity stay empty.
PluginInstance::PluginInstance(vst3::IPluginFactory& factory) : mFactory(&factory) {
  const std::lock_guard lock(LifecycleMutex());
  CreateInstance();
  ReadParameters();
  ReadIdentity("");
}

PluginInstance::~PluginInstance() {
  const std::lock_guard lock(LifecycleMutex());
  // Teardown must not throw; results are no longer of use here.
  if (mProcessing) mProcessor->setProcessing(0);
  // The steps undo set-up in reverse: processing off, inactive, terminated, then the references.
  // The module goes last because releasing an interface runs code inside its shared object.
  if (mActive) mComponent->setActive(0);
  if (mInitialized) mComponent->terminate();
  mController.Reset();
  mProcessor.Reset();
  mComponent.Reset();
  mModule.reset();
}

void PluginInstance::Check(vst3::tresult result, const char* call) const {
  if (result != vst3::kResultOk) {
    throw std::runtime_error("module call " + std::string(call) + " failed (" + ResultName(result) + ")");
  }
}

void PluginInstance::CreateInstance() {
  vst3::IPluginFactory* factory = mFactory;
  const vst3::int32 count = factory->countClasses();
  // The loop ends as soon as a component exists, so the first audio effect class is used and later
  // ones are ignored. A class whose record cannot be read is skipped.
  for (vst3::int32 i = 0; i < count && !mComponent; ++i) {
    vst3::PClassInfo info{};
    if (factory->getClassInfo(i, &info) != vst3::kResultOk) continue;
    if (FixedText(info.category, sizeof info.category) != vst3::kVstAudioEffectClass) continue;
    mName = FixedText(info.name, sizeof info.name);
    mIdentity.className = mName;
    mIdentity.classId = HexId(info.cid);
    mIdentity.category = FixedText(info.category, sizeof info.category);
    // createInstance hands over an object whose reference is already counted, so the pointer is
    // adopted instead of counted again. A null object is refused even when the call reports
    // success.
    void* obj = nullptr;
    Check(factory->createInstance(info.cid, vst3::IComponent::iid.data(), &obj), "createInstance");
    if (!obj) throw std::runtime_error("module's createInstance succeeded without giving an object");
    mComponent = vst3host::InterfacePtr<vst3::IComponent>::Adopt(static_cast<vst3::IComponent*>(obj));
  }
  if (!mComponent) throw std::runtime_error("module registers no audio effect class");

  // A failed initialize is answered by releasing the object without terminate.
  Check(mComponent->initialize(&mHostContext), "initialize");
  mInitialized = true;

  // Both interfaces are asked of the component object itself. A plug-in that keeps its controller
  // in a separate class is therefore refused here.
  mProcessor = vst3host::QueryInterface<vst3::IAudioProcessor>(mComponent.Get());
  if (!mProcessor) throw std::runtime_error("module's effect offers no IAudioProcessor");
  mController = vst3host::QueryInterface<vst3::IEditController>(mComponent.Get());
  if (!mController) {
    throw std::runtime_error("module's effect offers no IEditController on its component object");
  }
}

// Has to run after CreateInstance, which records the class ID that is matched below. A factory
// that gives no information leaves fields empty and does not fail construction.
void PluginInstance::ReadIdentity(const std::string& modulePath) {
  mIdentity.path = modulePath;
  mIdentity.binary = mModule ? mModule->BinaryPath() : std::string();
  vst3::IPluginFactory* factory = mFactory;
  vst3::PFactoryInfo info{};
  if (factory->getFactoryInfo(&info) == vst3::kResultOk) {
    mIdentity.factoryVendor = FixedText(info.vendor, sizeof info.vendor);
  }
  // The second factory interface is optional; without it the subcategories, class vendor and
  // versions stay empty.
  const auto factory2 = vst3host::QueryInterface<vst3::IPluginFactory2>(factory);
  if (!factory2) return;
  const vst3::int32 count = factory->countClasses();
  for (vst3::int32 i = 0; i < count; ++i) {
    vst3::PClassInfo2 info2{};
    if (factory2->getClassInfo2(i, &info2) != vst3::kResultOk) continue;
    // The extended record is found by class ID, not by the position CreateInstance stopped at.
    if (HexId(info2.cid) != mIdentity.classId) continue;
    mIdentity.subCategories = FixedText(info2.subCategories, sizeof info2.subCategories);
    mIdentity.classVendor = FixedText(info2.vendor, sizeof info2.vendor);
    mIdentity.version = FixedText(info2.version, sizeof info2.version);
    mIdentity.sdkVersion = FixedText(info2.sdkVersion, sizeof info2.sdkVersion);
    return;
  }
}

void PluginInstance::ReadParameters() {
  const vst3::int32 count = mController->getParameterCount();
  // The check also protects the reserve below: a count of -1 cast to size_t would ask for an
  // enormous list.
  if (count < 0 || count > kMaxParameters) {
    throw std::runtime_error("module reports an impossible parameter count " + std::to_string(count));
  }
  mParameters.reserve(static_cast<std::size_t>(count));
  for (vst3::int32 i = 0; i < count; ++i) {
    vst3::ParameterInfo info{};
    Check(mController->getParameterInfo(i, &info), "getParameterInfo");
    ParameterDescription p;
    p.id = info.id;
    p.title = vst3host::FromString128(info.title);
    p.units = vst3host::FromString128(info.units);
    p.stepCount = info.stepCount;
    p.flags = info.flags;
    p.defaultNormalized = info.defaultNormalizedValue;
    // The plain range comes from converting both ends of the normalised range, so minPlain is the
    // larger of the two when the plug-in's mapping runs downwards.
    p.minPlain = mController->normalizedParamToPlain(info.id, 0.0);
    p.maxPlain = mController->normalizedParamToPlain(info.id, 1.0);
    // Comparisons with NaN are false, so a NaN limit would let values slip past the range check in
    // ParameterSetting::Resolve.
    if (!std::isfinite(p.minPlain) || !std::isfinite(p.maxPlain) || !std::isfinite(p.defaultNormalized)) {
      throw std::runtime_error("module reports a non-finite range or default for parameter \"" + p.title + "\"");
    }
    mParameters.push_back(std::move(p));
  }
}

std::string PluginInstance::DisplayText(vst3::ParamID id, double normalized) const {
  const std::lock_guard lock(LifecycleMutex());
  vst3::String128 text{};
  // A refusal is not an error: it gives an empty text, which the list search in ParameterSetting
  // takes as a step without a name.
  if (mController->getParamStringByValue(id, normalized, text) != vst3::kResultOk) return {};
  return vst3host::FromString128(text);
}

double PluginInstance::PlainToNormalized(vst3::ParamID id, double plain) const {
  const std::lock_guard lock(LifecycleMutex());
  return mController->plainParamToNormalized(id, plain);
}

double PluginInstance::NormalizedValue(vst3::ParamID id) const {
  const std::lock_guard lock(LifecycleMutex());
  return mController->getParamNormalized(id);
}

double PluginInstance::PlainValue(vst3::ParamID id) const {
  const std::lock_guard lock(LifecycleMutex());
  // Reads the value straight from the controller, because calling NormalizedValue here would lock
  // the same mutex twice. One lock also covers both the read and the conversion.
  return mController->normalizedParamToPlain(id, mController->getParamNormalized(id));
}

void PluginInstance::RestoreState(const std::vector<std::uint8_t>& chunk) {
  const std::lock_guard lock(LifecycleMutex());
  vst3host::MemoryStream stream(chunk);
  // Uses the controller's state call, as SaveState does, so both work on the same kind of chunk.
  Check(mController->setControllerState(&stream), "setState");
}

std::vector<std::uint8_t> PluginInstance::SaveState() const {
  const std::lock_guard lock(LifecycleMutex());
  vst3host::MemoryStream stream;
  Check(mController->getControllerState(&stream), "getState");
  return stream.Bytes();
}

// Negotiates buses, channel layout and sample size before fixing the processing set-up, all while
// the component is still inactive. The chosen precision decides how Process reads its buffer
// pointers.
void PluginInstance::Setup(double sampleRate, int maxBlock, bool doublePrecision) {
  const std::lock_guard lock(LifecycleMutex());
  const vst3::int32 inputs = mComponent->getBusCount(vst3::kAudio, vst3::kInput);
  const vst3::int32 outputs = mComponent->getBusCount(vst3::kAudio, vst3::kOutput);
  if (inputs != 1 || outputs != 1) {
    throw std::runtime_error("module has " + std::to_string(inputs) + " audio inputs and " + std::to_string(outputs) +
                             " audio outputs; only one of each is supported");
  }
  vst3::BusInfo bus{};
  // The bus details are not used; only the results matter. A bus that is counted but cannot be
  // described ends the set-up.
  Check(mComponent->getBusInfo(vst3::kAudio, vst3::kInput, 0, &bus), "getBusInfo");
  Check(mComponent->getBusInfo(vst3::kAudio, vst3::kOutput, 0, &bus), "getBusInfo");
  Check(mComponent->activateBus(vst3::kAudio, vst3::kInput, 0, 1), "activateBus");
  Check(mComponent->activateBus(vst3::kAudio, vst3::kOutput, 0, 1), "activateBus");

  vst3::SpeakerArrangement in = vst3::SpeakerArr::kStereo;
  vst3::SpeakerArrangement out = vst3::SpeakerArr::kStereo;
  // Process always passes two channels each way, so any answer but a plain yes is refused here.
  if (mProcessor->setBusArrangements(&in, 1, &out, 1) != vst3::kResultTrue) {
    throw std::runtime_error("module does not accept a stereo input and output");
  }
  const vst3::int32 sampleSize = doublePrecision ? vst3::kSample64 : vst3::kSample32;
  if (mProcessor->canProcessSampleSize(sampleSize) != vst3::kResultTrue) {
    throw std::runtime_error(doublePrecision ? "module cannot process 64-bit samples"
                                             : "module cannot process 32-bit samples");
  }
  vst3::ProcessSetup setup{};
  setup.processMode = vst3::kOffline;
  setup.symbolicSampleSize = sampleSize;
  setup.maxSamplesPerBlock = maxBlock;
  setup.sampleRate = sampleRate;
  Check(mProcessor->setupProcessing(&setup), "setupProcessing");
  // These are recorded only once every call has succeeded, so after a first Setup that throws,
  // Activate still refuses to run.
  mDoublePrecision = doublePrecision;
  mMaxBlock = maxBlock;
  mSampleRate = sampleRate;
  mSetUp = true;
}

void PluginInstance::Activate() {
  const std::lock_guard lock(LifecycleMutex());
  if (!mSetUp) throw std::logic_error("Activate before Setup");
  Check(mComponent->setActive(1), "setActive");
  // Set before processing is switched on: if that call fails and throws, Stop or the destructor
  // still deactivates the component.
  mActive = true;
  // Many plug-ins have nothing to do here and say so.
  const vst3::tresult started = mProcessor->setProcessing(1);
  if (started != vst3::kResultOk && started != vst3::kNotImplemented) Check(started, "setProcessing");
  mProcessing = true;
  // The frame count restarts at each activation, and with it the project time the plug-in sees.
  mFramesDone = 0;
}

void PluginInstance::QueueChange(vst3::ParamID id, double normalized) {
  // The offset 0 puts the change at the first sample of the next block. Changes pile up until
  // Process delivers them.
  if (!mChanges.Add(id, 0, normalized)) throw std::runtime_error("out of memory for parameter changes");
}

// Both arguments point to two channel pointers, left and right, to double samples if Setup chose
// double precision and to float otherwise. The void pointers hide the type, so a mismatch goes
// unnoticed. No lock is taken, so instances can process on different threads at once.
void PluginInstance::Process(void* const* inputs, void* const* outputs, int nFrames) {
  if (!mProcessing) throw std::logic_error("Process before Activate");
  // With a maximum of 512, blocks of 0 to 512 frames pass and 513 throws. The plug-in was told
  // this limit in Setup and may have sized its buffers by it.
  if (nFrames < 0 || nFrames > mMaxBlock) throw std::logic_error("block larger than the set-up maximum");

  vst3::AudioBusBuffers in{};
  vst3::AudioBusBuffers out{};
  in.numChannels = 2;
  out.numChannels = 2;
  if (mDoublePrecision) {
    // The interface declares its buffer pointers without const, for inputs as well, hence the
    // casts.
    in.channelBuffers64 = reinterpret_cast<vst3::Sample64**>(const_cast<void**>(inputs));
    out.channelBuffers64 = reinterpret_cast<vst3::Sample64**>(const_cast<void**>(outputs));
  } else {
    in.channelBuffers32 = reinterpret_cast<vst3::Sample32**>(const_cast<void**>(inputs));
    out.channelBuffers32 = reinterpret_cast<vst3::Sample32**>(const_cast<void**>(outputs));
  }
  vst3::ProcessContext context{};
  context.sampleRate = mSampleRate;
  // The position of the block's first frame: with blocks of 512 the third one starts at 1024.
  context.projectTimeSamples = mFramesDone;

  vst3::ProcessData data{};
  data.processMode = vst3::kOffline;
  data.symbolicSampleSize = mDoublePrecision ? vst3::kSample64 : vst3::kSample32;
  data.numSamples = nFrames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &in;
  data.outputs = &out;
  data.inputParameterChanges = &mChanges;
  data.processContext = &context;
  const vst3::tresult result = mProcessor->process(&data);
  // Cleared before the result is checked, so a change is delivered once and a failed block does
  // not leave it queued.
  mChanges.Clear();
  if (result != vst3::kResultOk) {
    throw std::runtime_error("module's process failed at frame " + std::to_string(mFramesDone) + " (" +
                             ResultName(result) + ")");
  }
  // Advanced only after success, so the error above names the first frame of the block that
  // failed.
  mFramesDone += nFrames;
}

// Undoes Activate in reverse order and does nothing when the plug-in is already stopped. The
// set-up stays valid, so Activate may follow without another Setup.
void PluginInstance::Stop() {
  const std::lock_guard lock(LifecycleMutex());
  if (mProcessing) {
    const vst3::tresult stopped = mProcessor->setProcessing(0);
    // The flag is cleared before the result is checked, so the destructor does not repeat the call
    // after a throw. In that case mActive is still set and the destructor deactivates the
    // component.
    mProcessing = false;
    if (stopped != vst3::kResultOk && stopped != vst3::kNotImplemented) Check(stopped, "setProcessing");
  }
  if (mActive) {
    mActive = false;
    Check(mComponent->setActive(0), "setActive");
  }
}

}  // namespace render
