#pragma once

#include "adapters/lv2/Lv2PortLayout.h"
#include "adapters/lv2/Lv2UiSink.h"
#include "framework/IPlugBase.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <vector>

// The LV2 adapter: one object is one instance of the plug-in for an LV2
// host. Control inputs carry plain values; each run() hands the changed ones
// to the plug-in as the VST3 adapter hands a block's parameter queues, then
// processes the block through the plug-in's 64-bit graph. The state
// interface saves and restores the same chunk as the VST3 controller.
//
// Threads, as LV2 classes them: Instantiate, Activate, Deactivate and
// RestoreState ("instantiation") never run beside Run ("audio"); SaveState
// may, and reads only the atomic parameter values. No method lets an
// exception escape; the entry point turns one into a failure.
class IPlugLV2 : public IPlugBase {
public:
  // The block size taken when the host gives no bound. Runs of any length
  // go through in pieces of at most kMaxPieceFrames all the same.
  static constexpr int kDefaultMaxBlock = 4096;
  // The largest bound taken from the host's options; a larger one is taken
  // as this.
  static constexpr int kLargestMaxBlock = 1 << 20;
  // How long the output takes to cross between the processed and the dry
  // signal when the host switches lv2:enabled.
  static constexpr double kBypassFadeSeconds = 0.01;

  IPlugLV2(const IPlugInstanceInfo& info, const IPlugConfig& config);
  ~IPlugLV2() override;

  // After construction, on the host's thread: takes the URID map (required)
  // and the block-length options (optional), sets the rate and brings every
  // parameter to its default as a VST3 host's initialize does. False for a
  // missing map or a rate the graph cannot take. The plug-in's meters are
  // control outputs after the inputs.
  bool Instantiate(double sampleRate, const LV2_Feature* const* features, const char* stateKeyUri);
  const Lv2PortLayout& Ports() const;

  void ConnectPort(std::uint32_t port, void* data);
  // A second activation starts the graph from silence, as a new instance.
  void Activate();
  void Deactivate();
  // Audio thread. No allocation, no lock wait, no system call.
  void Run(std::uint32_t nFrames);

  // The 140-byte chunk as one property; a restore that finds no chunk of
  // that size and type changes nothing.
  LV2_State_Status SaveState(LV2_State_Store_Function store, LV2_State_Handle handle);
  LV2_State_Status RestoreState(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

  // The UI side. An LV2 UI is an instance of its own that reaches the DSP
  // instance only through ports: it starts at the defaults, shows the values
  // the host sends and sends its editor's edits to the sink.
  void InstantiateUi(Lv2UiSink* sink);
  // A control input's value from the host (port_event): set, shown, handled.
  // The host's echo of the UI's own edit changes nothing.
  void ShowControlValue(int paramIdx, float portValue);
  // A meter output's value from the host, for the editor's meters.
  void ShowMeterValue(int meterIdx, float portValue);

  // Editor gestures of a UI instance, to the sink. UI thread.
  void BeginInformHostOfParamChange(int paramIdx) override;
  void EndInformHostOfParamChange(int paramIdx) override;

  // The value a control input is taken as: a NaN gives the default, anything
  // else is limited to the range, a switch is rounded to 0 or 1.
  double ControlValue(int index, float portValue) const;

protected:
  void InformHostOfParamChange(int paramIdx, double normalized) override;

private:
  void ApplyControlChanges();
  // target: 1 while the plug-in is enabled, 0 while bypassed.
  void ProcessPiece(int offset, int frames, double target);
  void CopyThrough(std::uint32_t frames);
  void CollectMeters();
  void WriteMeters();
  void RestartGraph();

  Lv2PortLayout mPorts;
  Lv2UiSink* mUiSink = nullptr;
  LV2_URID mChunkType = 0;
  LV2_URID mStateKey = 0;
  const float* mAudioIn[Lv2PortLayout::kNumChannels] = {};
  float* mAudioOut[Lv2PortLayout::kNumChannels] = {};
  std::vector<const float*> mControls;
  // The control values last handed to the plug-in, as the host wrote them.
  std::vector<float> mLastControls;
  const float* mEnabled = nullptr;
  std::vector<float*> mMeterPorts;
  // Each meter's largest value over the pieces of one run.
  std::vector<double> mRunMeters;
  // Two inputs, then two outputs, PieceSize() frames each.
  std::unique_ptr<double[]> mConversion;
  bool mActivatedBefore = false;
  // The processed signal's share of the output: 1 enabled, 0 bypassed, in
  // between while the bypass switch fades.
  double mWet = 1.0;
  // False until the first run after an activation, which starts at the
  // enabled port's state without a fade.
  bool mFadeFromStart = false;
};
