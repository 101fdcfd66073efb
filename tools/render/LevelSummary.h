#pragma once
#include "tools/render/MeterCalibration.h"
#include "tools/render/ReductionStats.h"
#include "tools/render/WindowLevels.h"

#include <cstdint>
#include <string>

namespace render {

class EnvelopeTrack;

// Peak and RMS of the input and output over the whole render, and the gain
// reduction per channel as a meter shows it: read every 10 ms window in
// which that channel's input is above -60 dBFS, once the plug-in has settled,
// as the drop of the output's power below the input's with the plug-in's
// low-level gain (make-up) taken out, and never below 0 dB.
class LevelSummary {
public:
  // track, when given, receives every window (it must outlive this object).
  LevelSummary(int sampleRate, const MeterCalibration& calibration, EnvelopeTrack* track = nullptr);

  // One block of stereo input and output (a mono input counted on both
  // sides). False when the output holds a sample that is not a finite number
  // (or so large that its square is not).
  bool Add(const double* inLeft, const double* inRight, const double* outLeft, const double* outRight, int nFrames);
  // Hands the last, partial window to the track, and lets go of the track:
  // the figures stay, and a copy refers to nothing that may be gone.
  void Finish();

  // Both channels together.
  double InputPeakDb() const { return ToDb(Larger(mInPeak)); }
  double InputRmsDb() const { return RmsDb(mInSum[0] + mInSum[1], 2 * mFrames); }
  double OutputPeakDb() const { return ToDb(Larger(mOutPeak)); }
  double OutputRmsDb() const { return RmsDb(mOutSum[0] + mOutSum[1], 2 * mFrames); }
  // One channel: 0 left, 1 right.
  double InputPeakDb(int channel) const { return ToDb(mInPeak[channel]); }
  double InputRmsDb(int channel) const { return RmsDb(mInSum[channel], mFrames); }
  double OutputPeakDb(int channel) const { return ToDb(mOutPeak[channel]); }
  double OutputRmsDb(int channel) const { return RmsDb(mOutSum[channel], mFrames); }
  const ReductionStats& Reduction(int channel) const { return mReduction[channel]; }
  double MeteredFromSeconds() const;
  std::int64_t Frames() const { return mFrames; }

  // The summary lines printed at the end of a render.
  std::string Report() const;
  // The same figures on one line, for a batch of files.
  std::string OneLine() const;

  static double ToDb(double amplitude);
  // "-inf" for silence, one decimal otherwise: the figures as printed.
  static std::string FormatDb(double db);

private:
  static double Larger(const double (&pair)[2]) { return pair[0] > pair[1] ? pair[0] : pair[1]; }
  static double RmsDb(double sumOfSquares, std::int64_t samples);
  void CloseWindow();
  void Meter(int channel);

  int mSampleRate;
  MeterCalibration mCalibration;
  EnvelopeTrack* mTrack;
  std::int64_t mWindowLength;
  WindowLevels mWindow;  // powers hold sums until the window closes
  double mInPeak[2] = {};
  double mOutPeak[2] = {};
  double mInSum[2] = {};
  double mOutSum[2] = {};
  double mReductionSum[2] = {};
  ReductionStats mReduction[2];
  std::int64_t mFrames = 0;
};

}  // namespace render
