#pragma once

#include "framework/IEditor.h"
#include "framework/IEditorDelegate.h"
#include "framework/IPlugConfig.h"
#include "framework/IPlugInstanceInfo.h"
#include "framework/IPreset.h"
#include "framework/PluginMeter.h"
#include "framework/PluginParam.h"
#include "framework/RecursiveMutex.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// The framework side of a plug-in, independent of any host interface: the
// parameters, the preset slots, the sampling rate, the bypass flag and the
// plug-in mutex. A plug-in derives from it (through the host adapter) and
// overrides the three callbacks. No method lets an exception other than
// std::bad_alloc escape.
//
// The editor: the framework owns it once attached, through IEditor alone, so
// it knows nothing of how the editor draws. Editor edits arrive through
// IEditorDelegate on the editor's thread; values going the other way
// (automation, restores, presets) are only recorded in the editor, whichever
// thread they come from, and shown at the editor's next refresh.
class IPlugBase : public IEditorDelegate {
public:
  IPlugBase(const IPlugInstanceInfo& info, const IPlugConfig& config);
  ~IPlugBase() override;

  IPlugBase(const IPlugBase&) = delete;
  IPlugBase& operator=(const IPlugBase&) = delete;

  // Called on the host's UI thread after the processing set-up has stored the
  // rate and block size, with the plug-in mutex held by the adapter.
  virtual void ResetProcessing();
  // Called after one parameter's value changed: on the audio thread for the
  // changes of a block, on the UI thread for editor edits, restores and
  // preset changes; always with the plug-in mutex held by the caller.
  virtual void ParamChanged(int index);
  // Called on the audio thread once per block with the plug-in mutex held;
  // not called while bypassed.
  virtual void ProcessDoubles(double** inputs, double** outputs, int nFrames) = 0;

  int NParams() const;
  PluginParam* ParamAt(int index);
  const PluginParam* ParamAt(int index) const;

  // The plug-in's meters, for its editor and for formats that report them to
  // the host. Declared once, while the plug-in is constructed (later calls do
  // nothing); published by the processing, read by any thread.
  void DeclareMeters(int count);
  int NMeters() const;
  PluginMeter* MeterAt(int index);
  const PluginMeter* MeterAt(int index) const;
  // Every meter at rest, for a block the plug-in did not process (bypassed)
  // and when processing stops. Any thread; lock-free.
  void RestMeters();

  double SampleRate() const;
  int BlockSize() const;
  // The most frames an adapter hands ProcessDoubles in one call: the host's
  // largest block, but at most kMaxPieceFrames; a longer block arrives in
  // pieces, which give the same samples. A session runs hundreds of
  // instances one after another every period: in pieces this short, what
  // an instance writes and reads again within a block stays in the
  // first-level cache, instead of every instance's whole block cycling
  // through the caches. 0 before a set-up.
  int PieceSize() const;
  static constexpr int kMaxPieceFrames = 128;
  // The adapter validates both before it calls these.
  void SetSampleRate(double sampleRate);
  void SetBlockSize(int blockSize);

  RecursiveMutex& Mutex() const;

  bool LegalIO(int nIn, int nOut) const;
  int NInChannels() const;
  int NOutChannels() const;
  const IPlugConfig& Config() const;
  const IPlugInstanceInfo& InstanceInfo() const;
  int Latency() const;

  bool IsBypassed() const;
  void SetBypassed(bool bypassed);

  int NPresets() const;
  const char* PresetName(int index) const;
  int CurrentPresetIndex() const;
  // Gives the first uninitialised slot the name and the current values.
  bool StoreDefaultPreset(const char* name);
  // Any thread; takes the plug-in mutex.
  bool RestorePreset(int index);

  // Appends every parameter's plain value, 8 bytes each, in index order.
  bool SerializeParams(ByteChunk& chunk) const;
  // Reads values from startPos, limiting each to its range (a NaN leaves the
  // value as it was), then calls ParamChanged for every index in ascending
  // order. Returns the position after the last value read, or -1 when the
  // chunk ran short. Takes the plug-in mutex.
  int UnserializeParams(const ByteChunk& chunk, int startPos);

  // Takes ownership of the editor (once; the constructor calls it) and gives
  // it every parameter's normalised value. Holds the plug-in mutex.
  void AttachEditor(IEditor* editor);
  bool HasEditor() const;
  IEditor* GetEditor() const;
  // Any thread; both record values in the editor without waiting and do
  // nothing until an editor is attached.
  virtual void RedrawParamControls();
  virtual void SetControlFromPlug(int index, double normalized);

  // IEditorDelegate: editor thread. SetParameterFromGUI sets the value,
  // tells the host and runs ParamChanged, all under the plug-in mutex; the
  // framework here knows no host, so the three host calls do nothing.
  void BeginInformHostOfParamChange(int paramIdx) override;
  void SetParameterFromGUI(int paramIdx, double normalized) override;
  void EndInformHostOfParamChange(int paramIdx) override;
  double GetParamNormalized(int paramIdx) const override;
  std::string GetParamDisplayText(int paramIdx) const override;
  std::string GetParamDisplayTextFor(int paramIdx, double normalized) const override;
  std::optional<double> ParamTextToNormalized(int paramIdx, const std::string& text) const override;
  void PopupHostContextMenuForParam(int paramIdx, int x, int y) override;

protected:
  // Marks an adapter's audio-thread call for as long as it lives, which must
  // be inside the plug-in mutex: a failure swallowed within is then only
  // counted there (Diagnostics), never written.
  class AudioCall {
  public:
    explicit AudioCall(IPlugBase& plug) : mPlug(plug) { mPlug.mInAudioCall = true; }
    ~AudioCall() { mPlug.mInAudioCall = false; }
    AudioCall(const AudioCall&) = delete;
    AudioCall& operator=(const AudioCall&) = delete;

  private:
    IPlugBase& mPlug;
  };

  // Runs the plug-in's handler; an exception from it never reaches a caller
  // of the framework (the host) except std::bad_alloc. What it swallows is
  // counted in Diagnostics.
  void NotifyParamChanged(int index);
  // An editor edit's value for the host (performEdit), plug-in mutex held.
  virtual void InformHostOfParamChange(int paramIdx, double normalized);

private:
  void GiveControlsParamValues();

  IPlugInstanceInfo mInstanceInfo;
  IPlugConfig mConfig;
  std::vector<std::pair<int, int>> mChannelIOs;
  std::unique_ptr<PluginParam[]> mParams;
  std::vector<IPreset> mPresets;
  std::unique_ptr<PluginMeter[]> mMeters;
  int mNMeters = 0;
  std::atomic<int> mCurrentPreset{0};
  std::atomic<double> mSampleRate{44100.0};
  std::atomic<int> mBlockSize{0};
  std::atomic<bool> mBypassed{false};
  mutable RecursiveMutex mMutex;
  // Whether the mutex's holder is an adapter's audio-thread call; read and
  // written only with the mutex held.
  bool mInAudioCall = false;
  // Set once, by the constructor's AttachEditor, before any other thread
  // sees the plug-in; destroyed with it.
  std::unique_ptr<IEditor> mEditor;
};
