#include "adapters/lv2/IPlugLV2.h"

#include "adapters/lv2/Lv2Features.h"
#include "framework/ByteChunk.h"
#include "framework/Diagnostics.h"
#include "framework/HostSamples.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

namespace {

constexpr int kBypassWordSize = 4;

// The host's bound on the frames of one run(), from the options feature:
// the maximum if it gives one, else the nominal length; 0 for neither.
int HostMaxBlock(const LV2_Options_Option* options, const LV2_URID_Map& map) {
  if (!options) {
    return 0;
  }
  const LV2_URID intType = map.map(map.handle, LV2_ATOM__Int);
  const LV2_URID maxKey = map.map(map.handle, LV2_BUF_SIZE__maxBlockLength);
  const LV2_URID nominalKey = map.map(map.handle, LV2_BUF_SIZE__nominalBlockLength);
  int maxBlock = 0;
  int nominal = 0;
  for (const LV2_Options_Option* o = options; o->key != 0; ++o) {
    if (o->type != intType || o->size != sizeof(std::int32_t) || !o->value) {
      continue;
    }
    const std::int32_t value = *static_cast<const std::int32_t*>(o->value);
    if (o->key == maxKey) {
      maxBlock = value;
    } else if (o->key == nominalKey) {
      nominal = value;
    }
  }
  return maxBlock > 0 ? maxBlock : std::max(nominal, 0);
}

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

}  // namespace

IPlugLV2::IPlugLV2(const IPlugInstanceInfo& info, const IPlugConfig& config)
    : IPlugBase(info, config),
      mPorts(NParams(), 0),
      mControls(static_cast<std::size_t>(NParams()), nullptr),
      mLastControls(static_cast<std::size_t>(NParams()), 0.0f) {}

IPlugLV2::~IPlugLV2() = default;

bool IPlugLV2::Instantiate(double sampleRate, const LV2_Feature* const* features, const char* stateKeyUri) {
  const auto* map = static_cast<const LV2_URID_Map*>(Lv2Features::Find(features, LV2_URID__map));
  if (!map || !map->map || !std::isfinite(sampleRate) || sampleRate < 1.0 ||
      sampleRate > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  mPorts = Lv2PortLayout(NParams(), NMeters());
  mMeterPorts.assign(static_cast<std::size_t>(mPorts.NMeters()), nullptr);
  mRunMeters.assign(static_cast<std::size_t>(mPorts.NMeters()), 0.0);
  mChunkType = map->map(map->handle, LV2_ATOM__Chunk);
  mStateKey = map->map(map->handle, stateKeyUri);
  const auto* options = static_cast<const LV2_Options_Option*>(Lv2Features::Find(features, LV2_OPTIONS__options));
  int maxBlock = HostMaxBlock(options, *map);
  maxBlock = maxBlock > 0 ? std::min(maxBlock, kLargestMaxBlock) : kDefaultMaxBlock;
  // Blocks go through in pieces of at most kMaxPieceFrames.
  mConversion = std::make_unique<double[]>(static_cast<std::size_t>(std::min(maxBlock, kMaxPieceFrames)) * 2 *
                                           Lv2PortLayout::kNumChannels);
  SetSampleRate(sampleRate);
  SetBlockSize(maxBlock);
  // What a VST3 host's initialize and processing set-up do, in that order.
  RestorePreset(0);
  ResetProcessing();
  for (int i = 0; i < NParams(); ++i) {
    mLastControls[static_cast<std::size_t>(i)] = static_cast<float>(ParamAt(i)->PlainValue());
  }
  return true;
}

const Lv2PortLayout& IPlugLV2::Ports() const { return mPorts; }

void IPlugLV2::InstantiateUi(Lv2UiSink* sink) {
  mPorts = Lv2PortLayout(NParams(), NMeters());
  RestorePreset(0);
  mUiSink = sink;
}

void IPlugLV2::ShowControlValue(int paramIdx, float portValue) {
  PluginParam* param = ParamAt(paramIdx);
  if (!param || static_cast<float>(param->PlainValue()) == portValue) {
    return;
  }
  std::scoped_lock lock(Mutex());
  param->SetPlain(ControlValue(paramIdx, portValue));
  if (HasEditor()) {
    SetControlFromPlug(paramIdx, param->NormalizedValue());
  }
  NotifyParamChanged(paramIdx);
}

void IPlugLV2::ShowMeterValue(int meterIdx, float portValue) {
  if (PluginMeter* meter = MeterAt(meterIdx)) {
    meter->Publish(portValue);
  }
}

void IPlugLV2::BeginInformHostOfParamChange(int paramIdx) {
  if (mUiSink && ParamAt(paramIdx)) {
    mUiSink->Touch(paramIdx, true);
  }
}

void IPlugLV2::EndInformHostOfParamChange(int paramIdx) {
  if (mUiSink && ParamAt(paramIdx)) {
    mUiSink->Touch(paramIdx, false);
  }
}

// Ports carry plain values: the edit's normalised value went into the
// parameter already.
void IPlugLV2::InformHostOfParamChange(int paramIdx, double) {
  if (mUiSink) {
    mUiSink->Write(paramIdx, static_cast<float>(ParamAt(paramIdx)->PlainValue()));
  }
}

void IPlugLV2::ConnectPort(std::uint32_t port, void* data) {
  for (int c = 0; c < Lv2PortLayout::kNumChannels; ++c) {
    if (port == Lv2PortLayout::AudioIn(c)) {
      mAudioIn[c] = static_cast<const float*>(data);
      return;
    }
    if (port == Lv2PortLayout::AudioOut(c)) {
      mAudioOut[c] = static_cast<float*>(data);
      return;
    }
  }
  if (port >= mPorts.Param(0) && port < mPorts.Enabled()) {
    mControls[port - mPorts.Param(0)] = static_cast<const float*>(data);
  } else if (port == mPorts.Enabled()) {
    mEnabled = static_cast<const float*>(data);
  } else if (port > mPorts.Enabled() && port < mPorts.NPorts()) {
    mMeterPorts[port - mPorts.Meter(0)] = static_cast<float*>(data);
  }
}

// Activation and deactivation never run beside run(): where its failures
// are reported.
void IPlugLV2::Activate() {
  Diagnostics::Report();
  mFadeFromStart = false;
  if (mActivatedBefore) {
    RestartGraph();
  }
  mActivatedBefore = true;
}

// A stopped plug-in shows no reduction.
void IPlugLV2::Deactivate() {
  Diagnostics::Report();
  RestMeters();
}

// The graph drops every history when its rate changes: a pass through
// another rate and back leaves it as a new instance's.
void IPlugLV2::RestartGraph() {
  std::scoped_lock lock(Mutex());
  const double rate = SampleRate();
  SetSampleRate(rate >= 2.0 ? 1.0 : 2.0);
  ResetProcessing();
  SetSampleRate(rate);
  ResetProcessing();
}

double IPlugLV2::ControlValue(int index, float portValue) const {
  const PluginParam& param = *ParamAt(index);
  if (std::isnan(portValue)) {
    return param.Default();
  }
  const double v = std::clamp(static_cast<double>(portValue), param.Min(), param.Max());
  return param.IsSwitch() ? std::floor(v + 0.5) : v;
}

// The LV2 form of the VST3 adapter's parameter queues: each changed value is
// set, shown in the editor and handed to the plug-in's handler.
void IPlugLV2::ApplyControlChanges() {
  for (int i = 0; i < NParams(); ++i) {
    const float* port = mControls[static_cast<std::size_t>(i)];
    float& last = mLastControls[static_cast<std::size_t>(i)];
    if (!port || SameBits(*port, last)) {
      continue;
    }
    last = *port;
    PluginParam& param = *ParamAt(i);
    param.SetPlain(ControlValue(i, last));
    if (HasEditor()) {
      SetControlFromPlug(i, param.NormalizedValue());
    }
    NotifyParamChanged(i);
  }
}

void IPlugLV2::Run(std::uint32_t nFrames) {
  // Only a restore or a state change of the UI thread could hold the mutex,
  // and LV2 runs neither beside run(); should anything hold it all the
  // same, the block goes through untouched rather than wait.
  std::unique_lock lock(Mutex(), std::try_to_lock);
  if (!lock.owns_lock()) {
    CopyThrough(nFrames);
    WriteMeters();
    return;
  }
  const AudioCall audioCall(*this);
  try {
    ApplyControlChanges();
    // A NaN counts as enabled, the port's default.
    SetBypassed(mEnabled && *mEnabled < 0.5f);
    if (!mFadeFromStart) {
      // An instance that starts bypassed is silent of its processing from
      // its first sample: nothing to fade from.
      mWet = IsBypassed() ? 0.0 : 1.0;
      mFadeFromStart = true;
    }
    if (!mAudioIn[0] || !mAudioIn[1] || !mAudioOut[0] || !mAudioOut[1]) {
      return;
    }
    const double target = IsBypassed() ? 0.0 : 1.0;
    for (std::size_t m = 0; m < mRunMeters.size(); ++m) {
      mRunMeters[m] = MeterAt(static_cast<int>(m))->Minimum();
    }
    if (mWet == 0.0 && target == 0.0) {
      // The plug-in did not run: nothing is reduced.
      RestMeters();
      CopyThrough(nFrames);
    } else {
      const int block = PieceSize();
      const int frames = static_cast<int>(std::min<std::uint32_t>(nFrames, std::numeric_limits<int>::max()));
      for (int offset = 0, piece = 0; offset < frames; offset += piece) {
        piece = std::min(block, frames - offset);
        ProcessPiece(offset, piece, target);
      }
    }
  } catch (...) {
    Diagnostics::SwallowedCurrentException(Diagnostics::kHostCallFailure, true);
    // Whatever the block held when it failed is not audio to play.
    for (float* out : mAudioOut) {
      if (out) {
        std::fill_n(out, nFrames, 0.0f);
      }
    }
  }
  WriteMeters();
}

void IPlugLV2::ProcessPiece(int offset, int frames, double target) {
  const std::size_t stride = static_cast<std::size_t>(PieceSize());
  double* inputs[2] = {mConversion.get(), mConversion.get() + stride};
  double* outputs[2] = {mConversion.get() + 2 * stride, mConversion.get() + 3 * stride};
  // Copied before anything is written: hosts may give one buffer for an
  // input and an output.
  for (int c = 0; c < Lv2PortLayout::kNumChannels; ++c) {
    HostSamples::Widen(mAudioIn[c] + offset, inputs[c], frames);
  }
  ProcessDoubles(inputs, outputs, frames);
  CollectMeters();
  if (mWet == target) {
    for (int c = 0; c < Lv2PortLayout::kNumChannels; ++c) {
      HostSamples::Convert(outputs[c], mAudioOut[c] + offset, frames);
    }
    return;
  }
  // The host's bypass switch, without a click: the processed and the dry
  // signal cross over in a straight line; the graph runs until the dry
  // signal has taken over.
  const double step = 1.0 / std::max(1.0, std::round(kBypassFadeSeconds * SampleRate()));
  for (int i = 0; i < frames; ++i) {
    mWet = target > mWet ? std::min(target, mWet + step) : std::max(target, mWet - step);
    for (int c = 0; c < Lv2PortLayout::kNumChannels; ++c) {
      const double mixed = mWet * outputs[c][i] + (1.0 - mWet) * inputs[c][i];
      mAudioOut[c][offset + i] = HostSamples::One<float>(mixed);
    }
  }
}

void IPlugLV2::CopyThrough(std::uint32_t frames) {
  for (int c = 0; c < Lv2PortLayout::kNumChannels; ++c) {
    if (mAudioIn[c] && mAudioOut[c] && mAudioIn[c] != mAudioOut[c]) {
      std::memmove(mAudioOut[c], mAudioIn[c], frames * sizeof(float));
    }
  }
}

// The meters publish per processed piece; a port shows the run's extreme.
void IPlugLV2::CollectMeters() {
  for (std::size_t m = 0; m < mRunMeters.size(); ++m) {
    mRunMeters[m] = std::max(mRunMeters[m], MeterAt(static_cast<int>(m))->Value());
  }
}

void IPlugLV2::WriteMeters() {
  for (std::size_t m = 0; m < mMeterPorts.size(); ++m) {
    if (mMeterPorts[m]) {
      *mMeterPorts[m] = static_cast<float>(mRunMeters[m]);
    }
  }
}

LV2_State_Status IPlugLV2::SaveState(LV2_State_Store_Function store, LV2_State_Handle handle) {
  if (!store) {
    return LV2_STATE_ERR_UNKNOWN;
  }
  // No lock: save may run beside run(), and the values are atomic.
  ByteChunk chunk;
  if (!SerializeParams(chunk)) {
    return LV2_STATE_ERR_UNKNOWN;
  }
  const std::uint32_t word = IsBypassed() ? 1u : 0u;
  std::uint8_t le[kBypassWordSize];
  for (int i = 0; i < kBypassWordSize; ++i) {
    le[i] = static_cast<std::uint8_t>(word >> (8 * i));
  }
  chunk.Put(le, kBypassWordSize);
  return store(handle, mStateKey, chunk.Data(), static_cast<std::size_t>(chunk.Size()), mChunkType,
               LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status IPlugLV2::RestoreState(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
  if (!retrieve) {
    return LV2_STATE_ERR_UNKNOWN;
  }
  std::size_t size = 0;
  std::uint32_t type = 0;
  std::uint32_t flags = 0;
  const void* data = retrieve(handle, mStateKey, &size, &type, &flags);
  if (!data) {
    return LV2_STATE_ERR_NO_PROPERTY;
  }
  const std::size_t expected = static_cast<std::size_t>(NParams()) * sizeof(double) + kBypassWordSize;
  if (type != mChunkType || size != expected) {
    return LV2_STATE_ERR_BAD_TYPE;
  }
  std::scoped_lock lock(Mutex());
  ByteChunk chunk;
  chunk.Put(data, static_cast<int>(size - kBypassWordSize));
  UnserializeParams(chunk, 0);
  const auto* word = static_cast<const std::uint8_t*>(data) + (size - kBypassWordSize);
  SetBypassed((word[0] | word[1] | word[2] | word[3]) != 0);
  RedrawParamControls();
  return LV2_STATE_SUCCESS;
}
