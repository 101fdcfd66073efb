/*
 * Creates the plug-in through the module's factory, drives it through its component, processor and
 * controller interfaces, and aborts through FUZZ_CHECK when a promise is broken. The constructor
 * initialises the object, records its parameter list and keeps its first state, which Reset later
 * feeds back. Start activates it for audio and reports a refusal by returning false instead of
 * aborting. Reset and the destructor both begin by undoing what Start did.
 */
#include "fuzz/FuzzPlugin.h"

#include "fuzz/FuzzCheck.h"
#include "plugin/PluginIdentity.h"
#include "tools/vst3host/MemoryStream.h"
#include "vst3/IPluginFactory.h"

#include <cmath>
#include <cstring>

// The module's entry points, linked in rather than loaded.
extern "C" bool ModuleEntry(void* sharedLibraryHandle);
extern "C" vst3::IPluginFactory* GetPluginFactory();

namespace fuzz {
namespace {

// Room for 17 doubles (136 bytes) and a four-byte bypass word; it must change together with the
// number of stored parameters.
constexpr std::size_t kStateSize = 140;
constexpr int kNumParams = PluginIdentity::kNumParams;

vst3::IPluginFactory& Factory() {
  // Runs once per process, on the first call, with ModuleEntry ahead of the first request for the
  // factory.
  static vst3::IPluginFactory* factory = [] {
    ModuleEntry(nullptr);
    return GetPluginFactory();
  }();
  return *factory;
}

}  // namespace

FuzzPlugin::FuzzPlugin() {
  void* obj = nullptr;
  const auto& w = PluginIdentity::kClassIdWords;
  const vst3::Uid classId = vst3::makeUid(w[0], w[1], w[2], w[3]);
  const char* cid = classId.data();
  FUZZ_CHECK(Factory().createInstance(cid, vst3::IComponent::iid.data(), &obj) == vst3::kResultOk && obj);
  mComponent = vst3host::InterfacePtr<vst3::IComponent>::Adopt(static_cast<vst3::IComponent*>(obj));
  FUZZ_CHECK(mComponent->initialize(&mContext) == vst3::kResultOk);
  mProcessor = vst3host::QueryInterface<vst3::IAudioProcessor>(mComponent.Get());
  mController = vst3host::QueryInterface<vst3::IEditController>(mComponent.Get());
  FUZZ_CHECK(mProcessor && mController);
  const vst3::int32 count = mController->getParameterCount();
  // The controller lists two parameters more than the state stores as doubles, so CheckParameters
  // covers more than CheckedState does.
  FUZZ_CHECK(count == kNumParams + 2);
  mParameters.resize(static_cast<std::size_t>(count));
  for (vst3::int32 i = 0; i < count; ++i) {
    FUZZ_CHECK(mController->getParameterInfo(i, &mParameters[static_cast<std::size_t>(i)]) == vst3::kResultOk);
  }
  // Taken before any input can change a parameter, and already checked, so Reset restores a valid
  // state.
  mDefaultState = CheckedState();
}

FuzzPlugin& FuzzPlugin::Shared() {
  static FuzzPlugin plug;
  return plug;
}

void FuzzPlugin::Reset(bool freshFilters) {
  // The reverse of Start's order: processing ends before the component goes inactive. Both calls
  // are also made when Start never ran.
  mProcessor->setProcessing(0);
  mComponent->setActive(0);
  vst3host::MemoryStream defaults(mDefaultState);
  FUZZ_CHECK(mController->setControllerState(&defaults) == vst3::kResultOk);
  if (!freshFilters) {
    return;
  }
  vst3::SpeakerArrangement in = vst3::SpeakerArr::kStereo;
  vst3::SpeakerArrangement out = vst3::SpeakerArr::kStereo;
  FUZZ_CHECK(mProcessor->setBusArrangements(&in, 1, &out, 1) == vst3::kResultTrue);
  vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, kBaseBlock, kBaseRate};
  FUZZ_CHECK(mProcessor->setupProcessing(&setup) == vst3::kResultOk);
}

FuzzPlugin::~FuzzPlugin() {
  mProcessor->setProcessing(0);
  mComponent->setActive(0);
  // The two queried interfaces are dropped before terminate. mComponent is still needed for that
  // call and is destroyed with the members; mContext, declared first, outlives it.
  mProcessor.Reset();
  mController.Reset();
  mComponent->terminate();
}

void FuzzPlugin::CheckParameters() const {
  for (const vst3::ParameterInfo& info : mParameters) {
    const double n = mController->getParamNormalized(info.id);
    FUZZ_CHECK(std::isfinite(n) && n >= 0.0 && n <= 1.0);
    const double low = mController->normalizedParamToPlain(info.id, 0.0);
    const double high = mController->normalizedParamToPlain(info.id, 1.0);
    const double plain = mController->normalizedParamToPlain(info.id, n);
    // The ends are ordered by fmin and fmax, so a parameter whose plain value falls as the
    // normalised one rises passes too.
    FUZZ_CHECK(std::isfinite(plain) && plain >= std::fmin(low, high) && plain <= std::fmax(low, high));
  }
}

std::vector<std::uint8_t> FuzzPlugin::CheckedState() const {
  vst3host::MemoryStream stream;
  FUZZ_CHECK(mController->getControllerState(&stream) == vst3::kResultOk);
  const std::vector<std::uint8_t>& bytes = stream.Bytes();
  FUZZ_CHECK(bytes.size() == kStateSize);
  for (int i = 0; i < kNumParams; ++i) {
    double plain = 0.0;
    // Value i starts at byte 8 * i, so parameter 2 is read from bytes 16 to 23. The copy avoids
    // reading a double through a pointer that may not be aligned.
    std::memcpy(&plain, bytes.data() + 8 * i, sizeof plain);
    const auto id = static_cast<vst3::ParamID>(i);
    const double low = mController->normalizedParamToPlain(id, 0.0);
    const double high = mController->normalizedParamToPlain(id, 1.0);
    FUZZ_CHECK(std::isfinite(plain) && plain >= std::fmin(low, high) && plain <= std::fmax(low, high));
  }
  std::int32_t bypass = 0;
  std::memcpy(&bypass, bytes.data() + 8 * kNumParams, sizeof bypass);
  FUZZ_CHECK(bypass == 0 || bypass == 1);
  return bytes;
}

bool FuzzPlugin::Start(vst3::int32 sampleSize, vst3::int32 maxBlock, double rate) const {
  vst3::SpeakerArrangement in = vst3::SpeakerArr::kStereo;
  vst3::SpeakerArrangement out = vst3::SpeakerArr::kStereo;
  vst3::ProcessSetup setup{vst3::kRealtime, sampleSize, maxBlock, rate};
  // The chain stops at the first refusal and leaves the earlier steps in force: if setupProcessing
  // declines, setActive is not called but the buses stay set.
  return mProcessor->setBusArrangements(&in, 1, &out, 1) == vst3::kResultTrue &&
         mProcessor->setupProcessing(&setup) == vst3::kResultOk && mComponent->setActive(1) == vst3::kResultOk &&
         mProcessor->setProcessing(1) == vst3::kResultOk;
}

}  // namespace fuzz
