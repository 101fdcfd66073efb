/*
 * Presents an IPlugBase plug-in to a VST3 host as one object that is audio component, processor
 * and edit controller at once. The host calls initialize, which builds the parameter list and the
 * buses, then setupProcessing, which allocates the conversion buffers, and then process for each
 * block. A block first applies its parameter changes, then runs in pieces through ProcessDoubles,
 * or is copied through when bypassed. setupProcessing and process take the same mutex, so the
 * set-up cannot change under a running block. Work that may throw goes through the Guarded
 * helpers, which turn exceptions into result codes or fallback values.
 */
#include "adapters/vst3/IPlugVST3.h"

#include "adapters/vst3/Guarded.h"
#include "adapters/vst3/IPlugVST3View.h"
#include "adapters/vst3/PluginState.h"
#include "adapters/vst3/Vst3Text.h"
#include "framework/DecimalText.h"
#include "framework/Diagnostics.h"
#include "framework/HostSamples.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <string>

using namespace vst3;

namespace {

// Normalised values from a host: NaN is refused, the rest limited to [0, 1].
std::optional<double> HostNormalized(double n) {
  // std::clamp would hand NaN back, since both of its comparisons are false. Infinities need no
  // such test: they become 0 or 1.
  if (std::isnan(n)) {
    return std::nullopt;
  }
  return std::clamp(n, 0.0, 1.0);
}

// For getters, which must answer some number and have no way to refuse.
double Limit01OrZero(double n) { return std::isnan(n) ? 0.0 : std::clamp(n, 0.0, 1.0); }

bool IsLegalSampleSize(int32 size) { return size == kSample32 || size == kSample64; }

// The largest integer a sampling rate may be: filters keep it as a 32-bit int.
constexpr double kMaxSampleRate = 2147483647.0;

constexpr std::size_t kMaxDisplayUnits = 128;  // String128, with its zero

}  // namespace

IPlugVST3::IPlugVST3(const IPlugInstanceInfo& info, const IPlugConfig& config) : IPlugBase(info, config) {}

// Pairs with the addRef in setComponentHandler, for a host that never called terminate or set a
// null handler.
IPlugVST3::~IPlugVST3() {
  if (mComponentHandler) {
    mComponentHandler->release();
  }
}

// ---- FUnknown -------------------------------------------------------------

tresult IPlugVST3::queryInterface(const TUID queried, void** obj) noexcept {
  if (!obj) {
    return kInvalidArgument;
  }
  *obj = nullptr;
  if (!queried) {
    return kInvalidArgument;
  }
  void* found = nullptr;
  // FUnknown is answered through IComponent each time, so two queries for it give the same
  // address, which is how hosts tell whether two interfaces belong to one object.
  if (FUnknown::iid.matches(queried) || IPluginBase::iid.matches(queried) || IComponent::iid.matches(queried)) {
    // Each interface base can sit at its own address inside the object. The cast must name the
    // base before the pointer becomes void*, or the host would call through the wrong table.
    found = static_cast<IComponent*>(this);
  } else if (IAudioProcessor::iid.matches(queried)) {
    found = static_cast<IAudioProcessor*>(this);
  } else if (IEditController::iid.matches(queried)) {
    found = static_cast<IEditController*>(this);
  } else if (IEditController2::iid.matches(queried)) {
    found = static_cast<IEditController2*>(this);
  } else if (IUnitInfo::iid.matches(queried)) {
    found = static_cast<IUnitInfo*>(this);
  } else if (IConnectionPoint::iid.matches(queried)) {
    found = static_cast<IConnectionPoint*>(this);
  }
  if (!found) {
    return kNoInterface;
  }
  // The caller receives a reference of its own and must release it.
  addRef();
  *obj = found;
  return kResultOk;
}

uint32 IPlugVST3::addRef() noexcept { return ++mRefCount; }

uint32 IPlugVST3::release() noexcept {
  // The count is kept in a local, because the member no longer exists after delete this.
  const uint32 count = --mRefCount;
  if (count == 0) {
    delete this;
  }
  return count;
}

// ---- IPluginBase ------------------------------------------------------------

tresult IPlugVST3::initialize(FUnknown*) noexcept {
  return Guarded([&] {
    if (mInitialized) {
      // A repeated call changes nothing; in particular it does not put the first preset back over
      // the user's settings.
      return kResultOk;
    }
    // The list is cleared and the buses are assigned anew, so an initialize after terminate does
    // not double them.
    BuildParameterList();
    mInputBuses.assign(1, Bus{"Main Input", NInChannels()});
    mOutputBuses.assign(1, Bus{"Output", NOutChannels()});
    mInitialized = true;
    RestorePreset(0);
    return kResultOk;
  });
}

tresult IPlugVST3::terminate() noexcept {
  Diagnostics::Report();
  // Gives the host's handler back now, since the object itself may live on until its last release.
  setComponentHandler(nullptr);
  mInitialized = false;
  return kResultOk;
}

void IPlugVST3::BuildParameterList() {
  // The two reserved entries come first, so a host's list index is not the parameter id: parameter
  // 0 has id 0 but sits at index 2.
  mParameterInfos.clear();
  AddParameterInfo(kPresetParamId, "Preset", "", 1, 0.0, ParameterInfo::kIsProgramChange);
  AddParameterInfo(kBypassParamId, "Bypass", "", 1, 0.0,
                   ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsBypass);
  for (int i = 0; i < NParams(); ++i) {
    const PluginParam& param = *ParamAt(i);
    if (param.IsSwitch()) {
      // A step count of 1 tells the host the parameter has two states; the 0 passed for the others
      // means continuous.
      AddParameterInfo(static_cast<ParamID>(i), param.Name(), "", 1, param.DefaultNormalized(),
                       ParameterInfo::kCanAutomate | ParameterInfo::kIsList);
    } else {
      AddParameterInfo(static_cast<ParamID>(i), param.Name(), param.Unit(), 0, param.DefaultNormalized(),
                       ParameterInfo::kCanAutomate);
    }
  }
}

void IPlugVST3::AddParameterInfo(ParamID id, const char* title, const char* units, int32 stepCount,
                                 double defaultNormalized, int32 flags) {
  ParameterInfo info{};
  info.id = id;
  Vst3Text::CopyToFixed(title, info.title);
  Vst3Text::CopyToFixed("", info.shortTitle);
  Vst3Text::CopyToFixed(units, info.units);
  info.stepCount = stepCount;
  info.defaultNormalizedValue = defaultNormalized;
  info.unitId = kRootUnitId;
  info.flags = flags;
  mParameterInfos.push_back(info);
}

// ---- IComponent -------------------------------------------------------------

tresult IPlugVST3::getControllerClassId(TUID) noexcept { return kNotImplemented; }

tresult IPlugVST3::setIoMode(IoMode) noexcept { return kNotImplemented; }

const IPlugVST3::Bus* IPlugVST3::FindBus(MediaType type, BusDirection dir, int32 index) const {
  if (type != kAudio || index < 0) {
    return nullptr;
  }
  // A direction that is neither input nor output gives no list, and so no bus.
  const std::vector<Bus>* buses = dir == kInput ? &mInputBuses : dir == kOutput ? &mOutputBuses : nullptr;
  if (!buses || index >= static_cast<int32>(buses->size())) {
    return nullptr;
  }
  return &(*buses)[static_cast<std::size_t>(index)];
}

int32 IPlugVST3::getBusCount(MediaType type, BusDirection dir) noexcept {
  if (type != kAudio) {
    return 0;
  }
  return dir == kInput    ? static_cast<int32>(mInputBuses.size())
         : dir == kOutput ? static_cast<int32>(mOutputBuses.size())
                          : 0;
}

tresult IPlugVST3::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo* out) noexcept {
  const Bus* found = FindBus(type, dir, index);
  if (!out || !found) {
    return kInvalidArgument;
  }
  // Clears the whole structure first, so that no field or name tail keeps what the host's memory
  // held.
  std::memset(out, 0, sizeof(BusInfo));
  out->mediaType = kAudio;
  out->direction = dir;
  out->channelCount = found->channels;
  Vst3Text::CopyToFixed(found->name, out->name);
  out->busType = kMain;
  out->flags = BusInfo::kDefaultActive;
  return kResultOk;
}

tresult IPlugVST3::getRoutingInfo(RoutingInfo*, RoutingInfo*) noexcept { return kNotImplemented; }

tresult IPlugVST3::activateBus(MediaType type, BusDirection dir, int32 index, TBool) noexcept {
  // Answers only whether the bus exists. The requested state is not stored, and process does not
  // depend on it.
  return FindBus(type, dir, index) ? kResultOk : kInvalidArgument;
}

// A stopped plug-in shows no reduction: its meters would otherwise hold
// the last block's value until processing starts again. Hosts call it on
// the UI thread on every start and stop: where the audio thread's failures
// are reported.
tresult IPlugVST3::setActive(TBool state) noexcept {
  Diagnostics::Report();
  if (!state) {
    RestMeters();
  }
  return kResultOk;
}

tresult IPlugVST3::setState(IBStream*) noexcept { return kNotImplemented; }

tresult IPlugVST3::getState(IBStream*) noexcept { return kNotImplemented; }

// ---- IAudioProcessor ----------------------------------------------------------

tresult IPlugVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                      int32 numOuts) noexcept {
  // A null array is accepted only with a count of 0, as nothing is read from it then.
  if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs)) {
    return kInvalidArgument;
  }
  // One stereo bus each way is the only layout accepted. Nothing is stored: the buses stay as
  // initialize made them, and a host that hears kResultFalse can ask getBusArrangement for them.
  const bool stereoInOut =
      numIns == 1 && numOuts == 1 && inputs[0] == SpeakerArr::kStereo && outputs[0] == SpeakerArr::kStereo;
  return stereoInOut && LegalIO(2, 2) ? kResultTrue : kResultFalse;
}

tresult IPlugVST3::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* out) noexcept {
  const Bus* found = FindBus(kAudio, dir, index);
  if (!out || !found) {
    return kInvalidArgument;
  }
  *out = found->channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
  return kResultOk;
}

tresult IPlugVST3::canProcessSampleSize(int32 symbolicSampleSize) noexcept {
  return IsLegalSampleSize(symbolicSampleSize) ? kResultTrue : kResultFalse;
}

// A negative latency is reported as 0, since the cast would wrap it: -1 would become 4294967295
// samples.
uint32 IPlugVST3::getLatencySamples() noexcept { return static_cast<uint32>(std::max(Latency(), 0)); }

tresult IPlugVST3::setupProcessing(ProcessSetup* in) noexcept {
  Diagnostics::Report();
  if (!in) {
    return kInvalidArgument;
  }
  // Finiteness needs its own test below, because NaN is neither less than 1 nor greater than the
  // limit and would pass both comparisons.
  const double rate = in->sampleRate;
  // A rate of 0 would make every filter's time constant undefined.
  if (!std::isfinite(rate) || rate < 1.0 || rate > kMaxSampleRate || in->maxSamplesPerBlock < 1 ||
      !IsLegalSampleSize(in->symbolicSampleSize)) {
    return kInvalidArgument;
  }
  return Guarded([&] {
    // process holds this lock for a whole block, so the buffers and the sample size cannot be
    // swapped while a block uses them.
    std::scoped_lock lock(Mutex());
    // Allocate before anything changes, so that a failure keeps the old set-up.
    // Blocks go through in pieces of at most kMaxPieceFrames, so the four
    // conversion buffers stay small whatever block the host announces.
    const std::size_t frames = static_cast<std::size_t>(std::min(in->maxSamplesPerBlock, kMaxPieceFrames));
    // One allocation holds two input and two output channels in a row: with 64 frames, 256
    // doubles, the channels starting at 0, 64, 128 and 192. ProcessPiece spaces them by
    // PieceSize(), which therefore must not exceed the frames counted here.
    std::unique_ptr<double[]> buffers(new (std::nothrow) double[4 * frames]);
    if (!buffers) {
      return kOutOfMemory;
    }
    const double oldRate = SampleRate();
    const int oldBlock = BlockSize();
    SetSampleRate(rate);
    SetBlockSize(in->maxSamplesPerBlock);
    try {
      SetBypassed(false);
      ResetProcessing();
    } catch (...) {
      // ResetProcessing runs with the new rate and block size already set, so both go back if it
      // throws. The rethrow lets Guarded choose the result code.
      SetSampleRate(oldRate);
      SetBlockSize(oldBlock);
      throw;
    }
    // Only moves and plain assignments are left from here on, so the buffers, the sample size and
    // the flag that lets audio through change together.
    mConversion = std::move(buffers);
    mSampleSize = in->symbolicSampleSize;
    mSetUp = true;
    return kResultOk;
  });
}

tresult IPlugVST3::setProcessing(TBool state) noexcept {
  if (!state) {
    RestMeters();
  }
  return kResultOk;
}

uint32 IPlugVST3::getTailSamples() noexcept { return kNoTail; }

tresult IPlugVST3::process(ProcessData* d) noexcept {
  if (!d) {
    return kInvalidArgument;
  }
  const tresult result = GuardedAudio([&] {
    // Held until the whole block is done. It is released before any silencing below, which touches
    // only the host's buffers.
    std::scoped_lock lock(Mutex());
    const AudioCall audioCall(*this);
    return ProcessAudio(*d);
  });
  // These two codes come from a caught exception. The refusals ProcessAudio returns itself happen
  // before it writes any output, so they need no silencing.
  if (result == kOutOfMemory || result == kInternalError) {
    // Whatever the block held when it failed is not audio the host should play.
    SilenceOutputs(*d);
  }
  return result;
}

namespace {

// The channel pointers of a bus, or null when the bus cannot be used.
template <class Sample>
Sample** Channels(const AudioBusBuffers& bus);

// Hosts pass 32-bit and 64-bit channels through separate pointer fields. Each specialisation picks
// its own, so the templates below are written once for both.
template <>
Sample32** Channels<Sample32>(const AudioBusBuffers& bus) {
  return bus.channelBuffers32;
}

template <>
Sample64** Channels<Sample64>(const AudioBusBuffers& bus) {
  return bus.channelBuffers64;
}

template <class Sample>
bool HasStereoChannels(const AudioBusBuffers& bus) {
  Sample** channels = Channels<Sample>(bus);
  // More than two channels are accepted: the plug-in reads and writes the first two, and
  // ZeroExtraOutputs clears the rest of the output.
  return bus.numChannels >= 2 && channels && channels[0] && channels[1];
}

// Audio is touched only when both main buses carry two usable channels.
bool HasUsableAudio(const ProcessData& data) {
  // A block without samples or buses is no error: hosts send such calls just to deliver parameter
  // changes.
  if (data.numSamples <= 0 || data.numInputs < 1 || data.numOutputs < 1 || !data.inputs || !data.outputs) {
    return false;
  }
  // The announced sample size decides which pointer field may be read; any other size counts as no
  // audio.
  if (data.symbolicSampleSize == kSample32) {
    return HasStereoChannels<Sample32>(data.inputs[0]) && HasStereoChannels<Sample32>(data.outputs[0]);
  }
  if (data.symbolicSampleSize == kSample64) {
    return HasStereoChannels<Sample64>(data.inputs[0]) && HasStereoChannels<Sample64>(data.outputs[0]);
  }
  return false;
}

template <class Sample>
void ZeroExtraOutputs(const AudioBusBuffers& bus, int firstChannel, int offset, int frames) {
  Sample** channels = Channels<Sample>(bus);
  // Clears from firstChannel up: on a six-channel bus, 2 clears channels 2 to 5, and 0 clears them
  // all. A null channel array ends the loop before its first step.
  for (int c = firstChannel; channels && c < bus.numChannels; ++c) {
    if (channels[c]) {
      std::fill_n(channels[c] + offset, frames, Sample(0));
    }
  }
}

template <class Sample>
void CopyChannels(const ProcessData& data, int offset, int frames) {
  Sample** in = Channels<Sample>(data.inputs[0]);
  Sample** out = Channels<Sample>(data.outputs[0]);
  // The channel counts of the two buses may differ: with 2 inputs and 4 outputs, channels 0 and 1
  // are copied and channels 2 and 3 are zeroed.
  const int nIn = data.inputs[0].numChannels;
  for (int c = 0; c < data.outputs[0].numChannels; ++c) {
    if (!out[c]) {
      continue;
    }
    if (c < nIn && in[c]) {
      // Hosts may process in place, where input and output are the same buffer and there is
      // nothing to copy. memmove also allows buffers that overlap in part.
      if (in[c] != out[c]) {
        std::memmove(out[c] + offset, in[c] + offset, static_cast<std::size_t>(frames) * sizeof(Sample));
      }
    } else {
      std::fill_n(out[c] + offset, frames, Sample(0));
    }
  }
}

}  // namespace

tresult IPlugVST3::ProcessAudio(ProcessData& data) {
  // Refused before the parameter changes are read, so a malformed call leaves the settings alone.
  if (data.numSamples < 0) {
    return kInvalidArgument;
  }
  const bool audio = HasUsableAudio(data);
  // Only audio needs setupProcessing first. A call that carries nothing but parameter changes
  // works before it.
  if (audio && !mSetUp) {
    return kNotInitialized;
  }
  // The host must keep to the sample size it announced in setupProcessing.
  if (audio && data.symbolicSampleSize != mSampleSize) {
    return kInvalidArgument;
  }
  // Comes before the bypass state is read, so a bypass change sent with this block already governs
  // all of it.
  ApplyParameterChanges(data.inputParameterChanges);
  if (!audio) {
    return kResultOk;
  }
  const bool bypassed = IsBypassed();
  // PieceSize() limits each step to what the conversion buffers hold, whatever numSamples the host
  // sends.
  const int block = PieceSize();
  // Steps by the piece just done, never past numSamples: stepping by the
  // block size would wrap the int for counts near its largest value.
  for (int offset = 0, frames = 0; offset < data.numSamples; offset += frames) {
    // The last piece is the remainder: 1000 samples in pieces of 256 give 256, 256, 256 and 232.
    frames = std::min(block, data.numSamples - offset);
    if (bypassed) {
      CopyThrough(data, offset, frames);
    } else {
      ProcessPiece(data, offset, frames);
    }
  }
  if (bypassed) {
    // The plug-in did not run: nothing is reduced.
    RestMeters();
  }
  // Set once all pieces are done, because the scan reads the finished output over the whole block.
  data.outputs[0].silenceFlags = SilenceFlags(data);
  return kResultOk;
}

namespace {

template <class Sample>
bool IsSilent(const Sample* channel, int frames) {
  // Only exact zeros count. Negative zero compares equal to zero and passes, but a tiny leftover
  // such as 1e-30 does not.
  return std::all_of(channel, channel + frames, [](Sample s) { return s == Sample(0); });
}

// Bit c for every output channel c that is all zero, but only when the two
// channels the plug-in reads were silent: music stops the input scan at its
// first sample, so only silence costs a full pass.
template <class Sample>
uint64 SilentOutputChannels(const ProcessData& data) {
  Sample** in = Channels<Sample>(data.inputs[0]);
  if (!IsSilent(in[0], data.numSamples) || !IsSilent(in[1], data.numSamples)) {
    return 0;
  }
  Sample** out = Channels<Sample>(data.outputs[0]);
  // The flag word has 64 bits, and shifting by 64 or more would be undefined, so further channels
  // go without a flag.
  const int channels = std::min(data.outputs[0].numChannels, 64);
  uint64 flags = 0;
  for (int c = 0; c < channels; ++c) {
    if (out[c] && IsSilent(out[c], data.numSamples)) {
      // The 1 must be 64 bits wide, or the shift would fail from channel 32 on. Silent channels 0
      // and 1 together give 3.
      flags |= uint64{1} << c;
    }
  }
  return flags;
}

}  // namespace

uint64 IPlugVST3::SilenceFlags(const ProcessData& data) {
  // ProcessAudio calls this only after HasUsableAudio accepted the block, so a size other than
  // 64-bit is surely 32-bit here.
  return data.symbolicSampleSize == kSample64 ? SilentOutputChannels<Sample64>(data)
                                              : SilentOutputChannels<Sample32>(data);
}

void IPlugVST3::ProcessPiece(const ProcessData& data, int offset, int frames) {
  if (data.symbolicSampleSize == kSample64) {
    Sample64** in = data.inputs[0].channelBuffers64;
    Sample64** out = data.outputs[0].channelBuffers64;
    // 64-bit audio needs no conversion buffers: the plug-in works directly on the host's memory.
    // When the host processes in place, the input and output pointers handed to ProcessDoubles are
    // therefore equal.
    double* inputs[2] = {in[0] + offset, in[1] + offset};
    double* outputs[2] = {out[0] + offset, out[1] + offset};
    ProcessDoubles(inputs, outputs, frames);
    for (double* channel : outputs) {
      // Runs in place, so that the 64-bit output goes through the same final step as the 32-bit
      // output below.
      HostSamples::Convert(channel, channel, frames);
    }
    ZeroExtraOutputs<Sample64>(data.outputs[0], 2, offset, frames);
    return;
  }
  Sample32** in = data.inputs[0].channelBuffers32;
  Sample32** out = data.outputs[0].channelBuffers32;
  // The spacing is the full piece size even when this piece is shorter, so the four channels keep
  // fixed places in the buffer.
  const std::size_t stride = static_cast<std::size_t>(PieceSize());
  double* inputs[2] = {mConversion.get(), mConversion.get() + stride};
  double* outputs[2] = {mConversion.get() + 2 * stride, mConversion.get() + 3 * stride};
  for (int c = 0; c < 2; ++c) {
    // The offset applies to the host's pointers only; each piece starts again at the front of the
    // conversion buffers.
    HostSamples::Widen(in[c] + offset, inputs[c], frames);
  }
  ProcessDoubles(inputs, outputs, frames);
  for (int c = 0; c < 2; ++c) {
    HostSamples::Convert(outputs[c], out[c] + offset, frames);
  }
  ZeroExtraOutputs<Sample32>(data.outputs[0], 2, offset, frames);
}

void IPlugVST3::CopyThrough(const ProcessData& data, int offset, int frames) {
  if (data.symbolicSampleSize == kSample64) {
    CopyChannels<Sample64>(data, offset, frames);
  } else {
    CopyChannels<Sample32>(data, offset, frames);
  }
}

void IPlugVST3::SilenceOutputs(const ProcessData& data) {
  // The checks are repeated, because an exception can come before ProcessAudio has looked at the
  // buses, for example while the lock is taken.
  if (data.numSamples <= 0 || data.numOutputs < 1 || !data.outputs) {
    return;
  }
  if (data.symbolicSampleSize == kSample64) {
    // Starts at channel 0 and sample 0, so pieces finished before the failure are cleared too.
    ZeroExtraOutputs<Sample64>(data.outputs[0], 0, 0, data.numSamples);
  } else if (data.symbolicSampleSize == kSample32) {
    ZeroExtraOutputs<Sample32>(data.outputs[0], 0, 0, data.numSamples);
  }
}

void IPlugVST3::ApplyParameterChanges(IParameterChanges* changes) {
  if (!changes) {
    return;
  }
  const int32 count = changes->getParameterCount();
  for (int32 i = 0; i < count; ++i) {
    IParamValueQueue* queue = changes->getParameterData(i);
    if (!queue) {
      continue;
    }
    // Only the last point is read. With 0.2 at sample 0 and 0.8 at sample 400, the whole block
    // runs at 0.8, from its first sample on.
    const int32 points = queue->getPointCount();
    int32 sampleOffset = 0;
    double value = 0.0;
    // Only where the block's automation ends matters: the graph takes one
    // setting per block.
    if (points <= 0 || queue->getPoint(points - 1, sampleOffset, value) != kResultOk) {
      continue;
    }
    // A NaN point is dropped and the parameter keeps its value; the other queues are still
    // applied.
    if (const auto normalized = HostNormalized(value)) {
      ApplyParameterPoint(queue->getParameterId(), *normalized);
    }
  }
}

// Runs inside process, so on the audio thread with the mutex held. The preset value is scaled and
// cut to an index: with 10 presets, 0.35 gives 3.5 and so preset 3. An id that matches nothing is
// ignored.
void IPlugVST3::ApplyParameterPoint(ParamID id, double normalized) {
  if (id == kBypassParamId) {
    SetBypassed(normalized > 0.5);
  } else if (id == kPresetParamId) {
    // The value 1.0 gives index NPresets(), which names no preset.
    RestorePreset(static_cast<int>(normalized * NPresets()));
  } else if (id < static_cast<ParamID>(NParams())) {
    const int index = static_cast<int>(id);
    // The value is stored before the editor and NotifyParamChanged hear of it, so whatever they
    // read back is already the new one.
    ParamAt(index)->SetNormalized(normalized);
    if (HasEditor()) {
      SetControlFromPlug(index, normalized);
    }
    NotifyParamChanged(index);
  }
}

// ---- Editor gestures -------------------------------------------------------

void IPlugVST3::BeginInformHostOfParamChange(int paramIdx) {
  // Without a handler, before the host sets one or after terminate, gestures go nowhere. The index
  // serves as the host's id, which works because BuildParameterList gave each parameter its index
  // as id.
  if (mComponentHandler && ParamAt(paramIdx)) {
    mComponentHandler->beginEdit(static_cast<ParamID>(paramIdx));
  }
}

void IPlugVST3::InformHostOfParamChange(int paramIdx, double normalized) {
  if (mComponentHandler && ParamAt(paramIdx)) {
    mComponentHandler->performEdit(static_cast<ParamID>(paramIdx), normalized);
  }
}

void IPlugVST3::EndInformHostOfParamChange(int paramIdx) {
  if (mComponentHandler && ParamAt(paramIdx)) {
    mComponentHandler->endEdit(static_cast<ParamID>(paramIdx));
  }
}

// ---- IEditController ----------------------------------------------------------

tresult IPlugVST3::setComponentState(IBStream*) noexcept { return kNotImplemented; }

// This pair carries the plug-in's whole saved state. The component's getState and setState and
// setComponentState answer kNotImplemented.
tresult IPlugVST3::setControllerState(IBStream* state) noexcept {
  if (!state) {
    return kInvalidArgument;
  }
  return PluginState::Restore(*this, state);
}

tresult IPlugVST3::getControllerState(IBStream* state) noexcept {
  if (!state) {
    return kInvalidArgument;
  }
  return PluginState::Save(*this, state);
}

// Counts the preset and bypass entries as well, so it is NParams() + 2 after the first initialize
// and 0 before it.
int32 IPlugVST3::getParameterCount() noexcept { return static_cast<int32>(mParameterInfos.size()); }

tresult IPlugVST3::getParameterInfo(int32 paramIndex, ParameterInfo* out) noexcept {
  if (!out) {
    return kInvalidArgument;
  }
  if (paramIndex < 0 || paramIndex >= getParameterCount()) {
    return kResultFalse;
  }
  *out = mParameterInfos[static_cast<std::size_t>(paramIndex)];
  return kResultOk;
}

tresult IPlugVST3::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) noexcept {
  if (!string) {
    return kInvalidArgument;
  }
  return Guarded([&] {
    const auto normalized = HostNormalized(valueNormalized);
    // ParamID is unsigned, so this one comparison bounds the index from both sides. An id past the
    // parameters gives null and is refused below.
    const PluginParam* param = id < static_cast<ParamID>(NParams()) ? ParamAt(static_cast<int>(id)) : nullptr;
    if (!normalized || !param) {
      return kResultFalse;
    }
    const std::string text = param->DisplayText(param->NormalizedToPlain(*normalized));
    Vst3Text::CopyToFixed(text.c_str(), string, kMaxDisplayUnits);
    return kResultOk;
  });
}

tresult IPlugVST3::getParamValueByString(ParamID id, TChar* string, ParamValue* out) noexcept {
  if (!string || !out) {
    return kInvalidArgument;
  }
  return Guarded([&] {
    const std::string text = Vst3Text::ToAscii(string, kMaxDisplayUnits);
    const PluginParam* param = id < static_cast<ParamID>(NParams()) ? ParamAt(static_cast<int>(id)) : nullptr;
    // Parameters are looked up before the reserved ids here, while ApplyParameterPoint tests the
    // reserved ids first. The two agree only as long as the reserved ids stay at or above
    // NParams().
    if (param) {
      // The same reading as the editor's for a typed value.
      const auto normalized = param->NormalizedFromText(text);
      // On refusal the host's output value is left as it was.
      if (!normalized) {
        return kResultFalse;
      }
      *out = *normalized;
      return kResultOk;
    }
    if (id == kBypassParamId) {
      // Toggles accept only their two texts, exactly.
      if (text == "off" || text == "on") {
        *out = text == "on" ? 1.0 : 0.0;
        return kResultOk;
      }
      return kResultFalse;
    }
    if (id != kPresetParamId) {
      return kResultFalse;
    }
    // The preset's text is read as a normalised value, neither a name nor an index: "0.25" gives
    // 0.25 and "3" is limited to 1.
    const auto number = DecimalText::FirstNumber(text);
    if (!number) {
      return kResultFalse;
    }
    *out = std::clamp(*number, 0.0, 1.0);
    return kResultOk;
  });
}

ParamValue IPlugVST3::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) noexcept {
  return GuardedValue(0.0, [&] {
    const double n = Limit01OrZero(valueNormalized);
    const PluginParam* param = id < static_cast<ParamID>(NParams()) ? ParamAt(static_cast<int>(id)) : nullptr;
    if (id == kBypassParamId) {
      // Any value from 0.5 up reads as on, so the host is shown one of the two states and nothing
      // between.
      return n < 0.5 ? 0.0 : 1.0;
    }
    if (!param) {
      // An id without a parameter has no plain range, so its limited value is its own plain value.
      // plainParamToNormalized mirrors this.
      return n;
    }
    const double plain = param->NormalizedToPlain(n);
    // A switch is rounded to its nearest step, halves going up: 0.49 gives 0 and 0.5 gives 1. The
    // minimum keeps the rounding from passing the top value.
    return param->IsSwitch() ? std::min(std::floor(plain + 0.5), param->Max()) : plain;
  });
}

ParamValue IPlugVST3::plainParamToNormalized(ParamID id, ParamValue plainValue) noexcept {
  return GuardedValue(0.0, [&] {
    // NaN is caught here, before it could reach the parameter's conversion or go straight back to
    // the host.
    if (std::isnan(plainValue)) {
      return 0.0;
    }
    const PluginParam* param = id < static_cast<ParamID>(NParams()) ? ParamAt(static_cast<int>(id)) : nullptr;
    return param ? param->PlainToNormalized(plainValue) : plainValue;
  });
}

ParamValue IPlugVST3::getParamNormalized(ParamID id) noexcept {
  return GuardedValue(0.0, [&] {
    // Bypass has no PluginParam behind it, so its state is read from the plug-in. The preset id
    // ends in the 0.0 below, like an unknown one.
    if (id == kBypassParamId) {
      return IsBypassed() ? 1.0 : 0.0;
    }
    const PluginParam* param = id < static_cast<ParamID>(NParams()) ? ParamAt(static_cast<int>(id)) : nullptr;
    return param ? param->NormalizedValue() : 0.0;
  });
}

tresult IPlugVST3::setParamNormalized(ParamID id, ParamValue value) noexcept {
  return Guarded([&] {
    const auto normalized = HostNormalized(value);
    PluginParam* param = id < static_cast<ParamID>(NParams()) ? ParamAt(static_cast<int>(id)) : nullptr;
    if (!normalized || !param) {
      return kResultFalse;
    }
    // This method only stores the value. Unlike ApplyParameterPoint, it neither moves the editor's
    // control nor calls NotifyParamChanged, and it refuses the bypass and preset ids.
    param->SetNormalized(*normalized);
    return kResultOk;
  });
}

tresult IPlugVST3::setComponentHandler(IComponentHandler* handler) noexcept {
  // Setting the same handler again must not change its reference count.
  if (handler == mComponentHandler) {
    return kResultOk;
  }
  // The new handler is retained before the old one is released, so an object that both depend on
  // cannot vanish in between. A null handler just drops the old one.
  if (handler) {
    handler->addRef();
  }
  if (mComponentHandler) {
    mComponentHandler->release();
  }
  mComponentHandler = handler;
  return kResultOk;
}

IPlugView* IPlugVST3::createView(FIDString name) noexcept {
  return GuardedValue<IPlugView*>(nullptr, [&]() -> IPlugView* {
    // Null tells the host that there is no view of this kind, whether the name is another one or
    // the plug-in has no editor.
    if (!name || std::strcmp(name, kEditor) != 0 || !GetEditor()) {
      return nullptr;
    }
    return new (std::nothrow) IPlugVST3View(*this);
  });
}

bool IPlugVST3::SetAttachedView(IPlugVST3View* view) {
  // One view at a time may hold the editor. A second view is refused, while the attached one may
  // register again without harm.
  if (mAttachedView && mAttachedView != view) {
    return false;
  }
  mAttachedView = view;
  return true;
}

void IPlugVST3::ClearAttachedView(IPlugVST3View* view) {
  // A view that was refused or already replaced must not detach the one now in place.
  if (mAttachedView == view) {
    mAttachedView = nullptr;
  }
}

// Borrowed: no reference is added, so a caller that keeps the pointer must take its own.
IComponentHandler* IPlugVST3::ComponentHandler() const { return mComponentHandler; }

void IPlugVST3::PopupHostContextMenuForParam(int paramIdx, int x, int y) {
  // The menu needs a view to appear in; without an attached one the request is dropped.
  if (mAttachedView) {
    mAttachedView->PopupContextMenu(paramIdx, x, y);
  }
}

// ---- IEditController2 ---------------------------------------------------------

tresult IPlugVST3::setKnobMode(KnobMode mode) noexcept {
  // Tells the host which modes are known, but keeps no record of the one chosen.
  return mode == kCircularMode || mode == kRelativCircularMode || mode == kLinearMode ? kResultOk : kResultFalse;
}

tresult IPlugVST3::openHelp(TBool) noexcept { return kResultFalse; }

tresult IPlugVST3::openAboutBox(TBool) noexcept { return kResultFalse; }

// ---- IUnitInfo ------------------------------------------------------------------

int32 IPlugVST3::getUnitCount() noexcept { return 1; }

tresult IPlugVST3::getUnitInfo(int32 unitIndex, UnitInfo* out) noexcept {
  if (!out) {
    return kInvalidArgument;
  }
  if (unitIndex != 0) {
    return kResultFalse;
  }
  out->id = kRootUnitId;
  out->parentUnitId = kNoParentUnitId;
  Vst3Text::CopyToFixed("Root Unit", out->name);
  out->programListId = kNoProgramListId;
  return kResultOk;
}

// Agrees with the root unit, which names no program list. Hosts reach the presets through the
// preset parameter, while getProgramListInfo still answers for index 0.
int32 IPlugVST3::getProgramListCount() noexcept { return 0; }

tresult IPlugVST3::getProgramListInfo(int32 listIndex, ProgramListInfo* out) noexcept {
  if (!out) {
    return kInvalidArgument;
  }
  if (listIndex != 0) {
    return kResultFalse;
  }
  // The list shares its id with the preset parameter, and getProgramName accepts only that id.
  out->id = static_cast<ProgramListID>(kPresetParamId);
  Vst3Text::CopyToFixed("Factory Presets", out->name);
  out->programCount = NPresets();
  return kResultOk;
}

tresult IPlugVST3::getProgramName(ProgramListID listId, int32 programIndex, String128 name) noexcept {
  if (!name) {
    return kInvalidArgument;
  }
  if (listId != static_cast<ProgramListID>(kPresetParamId)) {
    return kResultFalse;
  }
  // An index without a preset gives an empty name and still kResultOk, so the host never reads an
  // unset buffer.
  const char* presetName = PresetName(programIndex);
  Vst3Text::CopyToFixed(presetName ? presetName : "", name, kMaxDisplayUnits);
  return kResultOk;
}

tresult IPlugVST3::getProgramInfo(ProgramListID, int32, CString, String128) noexcept { return kNotImplemented; }

tresult IPlugVST3::hasProgramPitchNames(ProgramListID, int32) noexcept { return kNotImplemented; }

tresult IPlugVST3::getProgramPitchName(ProgramListID, int32, int16, String128) noexcept { return kNotImplemented; }

UnitID IPlugVST3::getSelectedUnit() noexcept { return kRootUnitId; }

tresult IPlugVST3::selectUnit(UnitID) noexcept { return kNotImplemented; }

tresult IPlugVST3::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID*) noexcept { return kNotImplemented; }

tresult IPlugVST3::setUnitProgramData(int32, int32, IBStream*) noexcept { return kNotImplemented; }

// ---- IConnectionPoint -------------------------------------------------------------

tresult IPlugVST3::connect(IConnectionPoint* other) noexcept { return other ? kResultOk : kInvalidArgument; }

// connect kept no pointer, as processor and controller are one object and need no messages between
// them, so there is nothing to undo.
tresult IPlugVST3::disconnect(IConnectionPoint* other) noexcept { return other ? kResultOk : kInvalidArgument; }

// No message is understood: a valid one gets kResultFalse, which marks it as unhandled and not as
// an error.
tresult IPlugVST3::notify(IMessage* message) noexcept { return message ? kResultFalse : kInvalidArgument; }
