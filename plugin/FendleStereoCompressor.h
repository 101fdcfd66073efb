#pragma once

#include "dsp/ApplyGainFilter.h"
#include "dsp/AttackReleaseFilter.h"
#include "dsp/DryWetFilter.h"
#include "dsp/GainCompressorFilter.h"
#include "dsp/InPointerFilter.h"
#include "dsp/MiddleSideFilter.h"
#include "dsp/OutPointerFilter.h"
#include "dsp/PipelineGlobalSinkFilter.h"
#include "dsp/PowerFilter.h"
#include "dsp/SumFilter.h"
#include "dsp/VolumeFilter.h"
#include "plugin/CompressorMeter.h"
#include "plugin/CompressorParam.h"
#include "plugin/PluginAdapter.h"

class IControl;
class IGraphics;

// A two-channel compressor: per channel a level detector, a soft-knee curve,
// an attack/release smoother of the gain and a make-up gain, optionally on
// middle and side instead of left and right, optionally linked, mixed with
// the dry input at the end. The graph is built once; parameter changes only
// rewire and reconfigure it.
class FendleStereoCompressor : public PluginAdapter {
public:
  // The parameters' indices, also the host's IDs and the stored state's slots.
  using Param = CompressorParam::Index;
  using enum CompressorParam::Index;
  using Meter = CompressorMeter::Index;
  using enum CompressorMeter::Index;
  static constexpr int kNumChannel2Controls = 6;

  // Called by the module's creation function under the module's creation mutex.
  explicit FendleStereoCompressor(const IPlugInstanceInfo& info);
  ~FendleStereoCompressor() override;

  // Called on the host's UI thread by the processing set-up (and once by the
  // constructor); locks the plug-in mutex itself. Re-rates the graph only
  // when the whole-number rate changed, so repeated set-ups keep all state;
  // sizes every filter's buffers for the framework's piece size.
  void ResetProcessing() override;
  // Called on the audio thread for a block's parameter changes, on the UI
  // thread for editor edits, restores and preset changes; locks the plug-in
  // mutex itself. Re-applies the current value, whatever it was before.
  void ParamChanged(int index) override;
  // Called on the audio thread once per piece of a block with the plug-in
  // mutex held by the framework; touches channels 0 and 1 only. Publishes
  // each compressor's deepest reduction in the call to its meter.
  void ProcessDoubles(double** inputs, double** outputs, int nFrames) override;

  // The editor the constructor built and the framework owns, as the editor
  // layer's offscreen editor (tests and snapshots draw and click it).
  IGraphics* GetGUI() const { return mGraphics; }

  // The graph, in construction order. Public so that tests can inspect it;
  // hosts see only the format's interfaces.
  Fendle::InPointerFilter<double> input1;
  Fendle::InPointerFilter<double> input2;
  Fendle::MiddleSideFilter<double> msMatrix;
  Fendle::VolumeFilter<double> msScale;
  Fendle::PowerFilter<double> power1;
  Fendle::PowerFilter<double> power2;
  Fendle::SumFilter<double> linkedPower;
  Fendle::AttackReleaseFilter<double> smoother1;
  Fendle::AttackReleaseFilter<double> smoother2;
  Fendle::GainCompressorFilter<double> curve1;
  Fendle::GainCompressorFilter<double> curve2;
  Fendle::ApplyGainFilter<double> gainApply;
  Fendle::VolumeFilter<double> makeup1;
  Fendle::VolumeFilter<double> makeup2;
  Fendle::MiddleSideFilter<double> lrMatrix;
  Fendle::VolumeFilter<double> lrScale;
  Fendle::DryWetFilter<double> dryWet;
  Fendle::OutPointerFilter<double> output1;
  Fendle::OutPointerFilter<double> output2;
  Fendle::PipelineGlobalSinkFilter sink;
  // Channel 2's attack, release, threshold, ratio, softness and make-up
  // controls, greyed while linked; owned by the editor, null without one.
  IControl* channel2Controls[kNumChannel2Controls] = {};

private:
  void DeclareParameters();
  void DeclareReductionMeters();
  void TakeReductions(std::int64_t frames, double (&deepest)[kNumMeters]) const;
  void MakeInitialConnections();
  void RerateFilters(int rate);
  void ReserveBlocks(int maxFrames);
  void SetTimeFactors(double sampleRate);

  bool IsOn(int switchIndex) const;
  double Value(int index) const;
  double TimeFactor(double milliseconds) const;

  void ApplyMiddleSide();
  void ApplyLink();
  void ApplyEnableChannel1();
  void ApplyEnableChannel2();

  IGraphics* mGraphics = nullptr;  // owned by the framework
};
