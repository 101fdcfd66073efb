/*
 * Measures a render block by block. Add cuts each block at window borders and gathers peaks and
 * sums of squares in mWindow. CloseWindow folds a finished window into the totals, lets Meter read
 * the gain reduction from it, and passes a copy with averaged powers to the track. Finish belongs
 * after the last Add and before the figures are read: mFrames already counts the frames of an open
 * window, while its power is not yet in the totals.
 */
#include "tools/render/LevelSummary.h"

#include "tools/render/EnvelopeTrack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace render {
namespace {

// Mean power of a window at -60 dBFS: quieter input is not metered.
constexpr double kQuietPower = 1e-6;

}  // namespace

// 10 ms at 44100 Hz is 441 frames. The minimum of 1 matters below 100 Hz, where a window of no
// frames would keep Add's loop from advancing.
LevelSummary::LevelSummary(int sampleRate, const MeterCalibration& calibration, EnvelopeTrack* track)
    : mSampleRate(sampleRate), mCalibration(calibration), mTrack(track), mWindowLength(std::max(1, sampleRate / 100)) {}

double LevelSummary::ToDb(double amplitude) {
  return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -std::numeric_limits<double>::infinity();
}

std::string LevelSummary::FormatDb(double db) {
  if (std::isinf(db)) return db < 0 ? "-inf" : "inf";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", db);
  return text;
}

double LevelSummary::RmsDb(double sumOfSquares, std::int64_t samples) {
  // No samples read as silence, which avoids dividing by zero.
  return samples > 0 ? ToDb(std::sqrt(sumOfSquares / static_cast<double>(samples))) : ToDb(0.0);
}

// 22050 settling frames at 44100 Hz give 0.5 s.
double LevelSummary::MeteredFromSeconds() const { return static_cast<double>(mCalibration.settleFrames) / mSampleRate; }

bool LevelSummary::Add(const double* inLeft, const double* inRight, const double* outLeft, const double* outRight,
                       int nFrames) {
  const double* in[2] = {inLeft, inRight};
  const double* out[2] = {outLeft, outRight};
  double blockOut = 0.0;
  int i = 0;
  while (i < nFrames) {
    // Up to the end of the current window, with no branch per sample.
    const int end = static_cast<int>(std::min<std::int64_t>(nFrames, i + (mWindowLength - mWindow.frames)));
    for (int c = 0; c < 2; ++c) {
      double inPower = 0.0;
      // Local sums let blockOut judge this block alone, whatever earlier blocks left in the
      // window. The peaks could not serve for that check, as std::max here passes over a NaN.
      double outPower = 0.0;
      double inPeak = mWindow.inPeak[c];
      double outPeak = mWindow.outPeak[c];
      for (int k = i; k < end; ++k) {
        inPower += in[c][k] * in[c][k];
        outPower += out[c][k] * out[c][k];
        inPeak = std::max(inPeak, std::abs(in[c][k]));
        outPeak = std::max(outPeak, std::abs(out[c][k]));
      }
      mWindow.inPeak[c] = inPeak;
      mWindow.outPeak[c] = outPeak;
      mWindow.inPower[c] += inPower;
      mWindow.outPower[c] += outPower;
      blockOut += outPower;
    }
    mWindow.frames += end - i;
    if (mWindow.frames == mWindowLength) CloseWindow();
    i = end;
  }
  mFrames += nFrames;
  // A NaN or infinity anywhere in the output makes its power so.
  return std::isfinite(blockOut);
}

void LevelSummary::Finish() {
  if (mWindow.frames > 0) CloseWindow();
  mTrack = nullptr;
}

void LevelSummary::Meter(int channel) {
  const double n = static_cast<double>(mWindow.frames);
  const double inPower = mWindow.inPower[channel] / n;
  const double outPower = mWindow.outPower[channel] / n;
  // NaN marks a window without a reading, and stays when the input is too quiet.
  mWindow.reductionDb[channel] = std::numeric_limits<double>::quiet_NaN();
  if (inPower <= kQuietPower) return;
  // An input power of 0.01, an output of 0.005 and a low-level gain of 6 dB give 3.0 + 6 = 9.0 dB.
  // Silent output has no finite ratio and reads as infinite.
  double reduction = outPower > 0.0 ? 10.0 * std::log10(inPower / outPower) + mCalibration.lowLevelGainDb[channel]
                                    : std::numeric_limits<double>::infinity();
  reduction = std::max(reduction, 0.0);
  mWindow.reductionDb[channel] = reduction;
  // A partial last window, or one still in the plug-in's start-up, is drawn
  // but not metered.
  if (mWindow.frames < mWindowLength || mWindow.startFrame < mCalibration.settleFrames) return;
  ReductionStats& stats = mReduction[channel];
  stats.largestDb = std::max(stats.largestDb, reduction);
  mReductionSum[channel] += reduction;
  ++stats.windows;
  stats.averageDb = mReductionSum[channel] / static_cast<double>(stats.windows);
}

void LevelSummary::CloseWindow() {
  for (int c = 0; c < 2; ++c) {
    mInPeak[c] = std::max(mInPeak[c], mWindow.inPeak[c]);
    mOutPeak[c] = std::max(mOutPeak[c], mWindow.outPeak[c]);
    mInSum[c] += mWindow.inPower[c];
    mOutSum[c] += mWindow.outPower[c];
    // Runs while mWindow still holds sums, since Meter divides by the frames itself; the reading
    // it stores goes to the track with the copy below.
    Meter(c);
  }
  if (mTrack) {
    WindowLevels averaged = mWindow;
    for (int c = 0; c < 2; ++c) {
      averaged.inPower[c] /= static_cast<double>(mWindow.frames);
      averaged.outPower[c] /= static_cast<double>(mWindow.frames);
    }
    mTrack->Add(averaged);
  }
  // Taken before the reset, so that the windows follow each other without gaps and Meter can
  // compare their start with the settling time.
  const std::int64_t next = mWindow.startFrame + mWindow.frames;
  mWindow = WindowLevels{};
  mWindow.startFrame = next;
}

std::string LevelSummary::Report() const {
  std::string out;
  out += "input:  peak " + FormatDb(InputPeakDb()) + " dBFS, RMS " + FormatDb(InputRmsDb()) + " dBFS\n";
  out += "output: peak " + FormatDb(OutputPeakDb()) + " dBFS, RMS " + FormatDb(OutputRmsDb()) + " dBFS\n";
  char from[64];
  std::snprintf(from, sizeof from, "%.2f", MeteredFromSeconds());
  out += "gain reduction: left largest " + FormatDb(mReduction[0].largestDb) + " dB, average " +
         FormatDb(mReduction[0].averageDb) + " dB; right largest " + FormatDb(mReduction[1].largestDb) +
         " dB, average " + FormatDb(mReduction[1].averageDb) + " dB (metered from " + from + " s)\n";
  return out;
}

// The slash separates peak from RMS in the levels, but left from right in the reductions.
std::string LevelSummary::OneLine() const {
  return "in peak " + FormatDb(InputPeakDb()) + " / RMS " + FormatDb(InputRmsDb()) + " dBFS, out peak " +
         FormatDb(OutputPeakDb()) + " / RMS " + FormatDb(OutputRmsDb()) + " dBFS, reduction largest " +
         FormatDb(mReduction[0].largestDb) + " / " + FormatDb(mReduction[1].largestDb) + " dB, average " +
         FormatDb(mReduction[0].averageDb) + " / " + FormatDb(mReduction[1].averageDb) + " dB";
}

}  // namespace render
