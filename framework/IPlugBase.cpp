/*
 * Holds a plug-in's parameters, presets, meters and set-up values, and carries each value change
 * to those who must know of it. Edits from the editor and restores from a chunk both store the
 * values first and then run the plug-in's handler through NotifyParamChanged, under the recursive
 * plug-in mutex. Presets are chunks of serialised parameters, so storing and restoring them reuses
 * the same two routines as any other chunk. Rate, block size, bypass and the current preset are
 * atomics, readable without the mutex.
 */
#include "framework/IPlugBase.h"

#include "framework/ByteChunk.h"
#include "framework/Diagnostics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>

namespace {

// "2-2" or "1-1 2-2": one pair of channel counts per space-separated entry.
std::vector<std::pair<int, int>> ParseChannelIO(const char* text) {
  std::vector<std::pair<int, int>> pairs;
  const char* p = text;
  while (p && *p) {
    char* end = nullptr;
    const long in = std::strtol(p, &end, 10);
    // For "1-1 2-2" the first number stops at the dash, the second at the space, and the loop
    // resumes at the next 2. The first malformed entry ends the parsing but keeps the pairs before
    // it: "1-1 x" gives only (1, 1).
    if (end == p || *end != '-') {
      break;
    }
    const char* outText = end + 1;
    const long out = std::strtol(outText, &end, 10);
    if (end == outText) {
      break;
    }
    pairs.emplace_back(static_cast<int>(in), static_cast<int>(out));
    p = end;
    while (*p == ' ') {
      ++p;
    }
  }
  return pairs;
}

}  // namespace

IPlugBase::IPlugBase(const IPlugInstanceInfo& info, const IPlugConfig& plugConfig)
    : mInstanceInfo(info),
      mConfig(plugConfig),
      mChannelIOs(ParseChannelIO(plugConfig.channelIOStr)),
      mParams(
          std::make_unique<PluginParam[]>(plugConfig.nParams > 0 ? static_cast<std::size_t>(plugConfig.nParams) : 0u)),
      mPresets(plugConfig.nPresets > 0 ? static_cast<std::size_t>(plugConfig.nPresets) : 0u) {
  // The arrays were sized with negative counts taken as zero; the stored counts must agree,
  // because every loop and index check below relies on them.
  if (mConfig.nParams < 0) {
    mConfig.nParams = 0;
  }
  if (mConfig.nPresets < 0) {
    mConfig.nPresets = 0;
  }
}

IPlugBase::~IPlugBase() = default;

void IPlugBase::ResetProcessing() {}

void IPlugBase::ParamChanged(int) {}

int IPlugBase::NParams() const { return mConfig.nParams; }

PluginParam* IPlugBase::ParamAt(int index) {
  return index >= 0 && index < mConfig.nParams ? &mParams[static_cast<std::size_t>(index)] : nullptr;
}

const PluginParam* IPlugBase::ParamAt(int index) const {
  return index >= 0 && index < mConfig.nParams ? &mParams[static_cast<std::size_t>(index)] : nullptr;
}

void IPlugBase::DeclareMeters(int count) {
  // A second allocation would free meters that callers may already hold pointers to from MeterAt.
  if (mMeters || count <= 0) {
    return;
  }
  // Allocated before the count is set, so if the allocation throws, the count stays 0 and MeterAt
  // keeps returning null.
  mMeters = std::make_unique<PluginMeter[]>(static_cast<std::size_t>(count));
  mNMeters = count;
}

int IPlugBase::NMeters() const { return mNMeters; }

PluginMeter* IPlugBase::MeterAt(int index) {
  return index >= 0 && index < mNMeters ? &mMeters[static_cast<std::size_t>(index)] : nullptr;
}

const PluginMeter* IPlugBase::MeterAt(int index) const {
  return index >= 0 && index < mNMeters ? &mMeters[static_cast<std::size_t>(index)] : nullptr;
}

void IPlugBase::RestMeters() {
  for (int i = 0; i < mNMeters; ++i) {
    mMeters[static_cast<std::size_t>(i)].Rest();
  }
}

double IPlugBase::SampleRate() const { return mSampleRate.load(); }

int IPlugBase::BlockSize() const { return mBlockSize.load(); }

// A host block of 512 gives 128, one of 64 gives 64.
int IPlugBase::PieceSize() const { return std::min(BlockSize(), kMaxPieceFrames); }

void IPlugBase::SetSampleRate(double rate) { mSampleRate.store(rate); }

void IPlugBase::SetBlockSize(int size) { mBlockSize.store(size); }

RecursiveMutex& IPlugBase::Mutex() const { return mMutex; }

bool IPlugBase::LegalIO(int nIn, int nOut) const {
  // Both counts must match within one entry: "1-1 2-2" accepts 2 in and 2 out but refuses 1 in and
  // 2 out.
  for (const auto& [in, out] : mChannelIOs) {
    if (in == nIn && out == nOut) {
      return true;
    }
  }
  return false;
}

// The first entry of the channel list supplies the default counts; an empty list gives 0.
int IPlugBase::NInChannels() const { return mChannelIOs.empty() ? 0 : mChannelIOs.front().first; }

int IPlugBase::NOutChannels() const { return mChannelIOs.empty() ? 0 : mChannelIOs.front().second; }

const IPlugConfig& IPlugBase::Config() const { return mConfig; }

const IPlugInstanceInfo& IPlugBase::InstanceInfo() const { return mInstanceInfo; }

int IPlugBase::Latency() const { return mConfig.latency; }

bool IPlugBase::IsBypassed() const { return mBypassed.load(); }

void IPlugBase::SetBypassed(bool isBypassed) { mBypassed.store(isBypassed); }

int IPlugBase::NPresets() const { return mConfig.nPresets; }

const char* IPlugBase::PresetName(int index) const {
  return index >= 0 && index < mConfig.nPresets ? mPresets[static_cast<std::size_t>(index)].name.c_str() : nullptr;
}

int IPlugBase::CurrentPresetIndex() const { return mCurrentPreset.load(); }

bool IPlugBase::StoreDefaultPreset(const char* name) {
  std::scoped_lock lock(mMutex);
  for (auto& preset : mPresets) {
    if (!preset.initialized) {
      preset.name = name ? name : "";
      preset.chunk.Clear();
      SerializeParams(preset.chunk);
      // Marked last, so an exception while the name or the values are stored leaves the slot free
      // for the next call.
      preset.initialized = true;
      return true;
    }
  }
  return false;
}

bool IPlugBase::RestorePreset(int index) {
  std::scoped_lock lock(mMutex);
  if (index < 0 || index >= mConfig.nPresets || !mPresets[static_cast<std::size_t>(index)].initialized) {
    return false;
  }
  // UnserializeParams takes the mutex again, which works because it is recursive. A result of -1
  // means the chunk ran short; 0 comes from a plug-in without parameters, which has nothing to
  // restore.
  if (UnserializeParams(mPresets[static_cast<std::size_t>(index)].chunk, 0) <= 0) {
    return false;
  }
  // Reached only after a full read, so a failed restore leaves the current index as it was.
  mCurrentPreset.store(index);
  RedrawParamControls();
  return true;
}

bool IPlugBase::SerializeParams(ByteChunk& chunk) const {
  // Success means every value went in: an append that fails leaves a chunk
  // that was not empty before just as non-empty, but one value short.
  bool saved = true;
  for (int i = 0; i < mConfig.nParams; ++i) {
    // The append stands before the && so that it runs even after an earlier failure; the other way
    // round, one failure would skip all the remaining values.
    saved = chunk.PutDouble(mParams[static_cast<std::size_t>(i)].PlainValue()) && saved;
  }
  return saved;
}

int IPlugBase::UnserializeParams(const ByteChunk& chunk, int startPos) {
  std::scoped_lock lock(mMutex);
  int pos = startPos;
  // A short chunk stops the loop at the first missing value: parameters already read keep their
  // new values, the others their old ones.
  for (int i = 0; i < mConfig.nParams && pos >= 0; ++i) {
    double v = 0.0;
    pos = chunk.GetDouble(v, pos);
    if (pos >= 0) {
      // SetPlain refuses a NaN: a value that is not a number restores
      // nothing, like bytes the stream never delivered.
      mParams[static_cast<std::size_t>(i)].SetPlain(v);
    }
  }
  // A separate pass, so the handler sees the whole restored set rather than a mix of old and new
  // values. It runs for every index even when the chunk ran short.
  for (int i = 0; i < mConfig.nParams; ++i) {
    NotifyParamChanged(i);
  }
  return pos;
}

void IPlugBase::AttachEditor(IEditor* editor) {
  std::scoped_lock lock(mMutex);
  mEditor.reset(editor);
  // Changes made before now had no editor to record them, so it is given the present values at
  // once.
  GiveControlsParamValues();
}

bool IPlugBase::HasEditor() const { return mEditor != nullptr; }

IEditor* IPlugBase::GetEditor() const { return mEditor.get(); }

void IPlugBase::RedrawParamControls() { GiveControlsParamValues(); }

void IPlugBase::GiveControlsParamValues() {
  if (!mEditor) {
    return;
  }
  for (int i = 0; i < mConfig.nParams; ++i) {
    mEditor->SetParamFromPlug(i, mParams[static_cast<std::size_t>(i)].NormalizedValue());
  }
}

// The index goes on unchecked; the editor's contract is to do nothing for one that no control
// shows.
void IPlugBase::SetControlFromPlug(int index, double normalized) {
  if (mEditor) {
    mEditor->SetParamFromPlug(index, normalized);
  }
}

void IPlugBase::BeginInformHostOfParamChange(int) {}

void IPlugBase::EndInformHostOfParamChange(int) {}

void IPlugBase::InformHostOfParamChange(int, double) {}

void IPlugBase::PopupHostContextMenuForParam(int, int, int) {}

void IPlugBase::SetParameterFromGUI(int paramIdx, double normalized) {
  PluginParam* param = ParamAt(paramIdx);
  // NaN has to be refused before the clamp, since its comparisons are all false and std::clamp
  // would return it unchanged.
  if (!param || std::isnan(normalized)) {
    return;
  }
  const double n = std::clamp(normalized, 0.0, 1.0);
  // One lock spans the three steps, so no other holder of the mutex sees the value changed before
  // the handler has run. The parameter and the host get the same limited number: an edit of 1.2
  // reaches both as 1.0.
  std::scoped_lock lock(mMutex);
  param->SetNormalized(n);
  InformHostOfParamChange(paramIdx, n);
  NotifyParamChanged(paramIdx);
}

double IPlugBase::GetParamNormalized(int paramIdx) const {
  const PluginParam* param = ParamAt(paramIdx);
  return param ? param->NormalizedValue() : 0.0;
}

std::string IPlugBase::GetParamDisplayText(int paramIdx) const {
  const PluginParam* param = ParamAt(paramIdx);
  return param ? param->DisplayText(param->PlainValue()) : std::string();
}

std::string IPlugBase::GetParamDisplayTextFor(int paramIdx, double normalized) const {
  const PluginParam* param = ParamAt(paramIdx);
  if (!param || std::isnan(normalized)) {
    return std::string();
  }
  // The value is only converted for display; the parameter itself stays as it is.
  return param->DisplayText(param->NormalizedToPlain(std::clamp(normalized, 0.0, 1.0)));
}

std::optional<double> IPlugBase::ParamTextToNormalized(int paramIdx, const std::string& text) const {
  const PluginParam* param = ParamAt(paramIdx);
  return param ? param->NormalizedFromText(text) : std::nullopt;
}

// The caller must hold the plug-in mutex: the handler expects it, and mInAudioCall is a plain bool
// that the mutex guards.
void IPlugBase::NotifyParamChanged(int index) {
  try {
    ParamChanged(index);
  } catch (const std::bad_alloc&) {
    // This handler must come before the catch-all, which would otherwise swallow the one exception
    // that callers are told to expect.
    throw;
  } catch (...) {
    // Every value is kept within its range before the handler runs, so this
    // is a fault of the plug-in; the host must still not see it.
    Diagnostics::SwallowedCurrentException(Diagnostics::kHandlerFailure, mInAudioCall);
  }
}
