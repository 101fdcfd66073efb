#include "tools/render/LevelSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace render {
namespace {

// Mean power of a stereo window at -60 dBFS.
constexpr double kQuietPower = 1e-6;

std::string FormatDb(double db) {
  if (std::isinf(db)) return db < 0 ? "-inf" : "inf";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", db);
  return text;
}

}  // namespace

LevelSummary::LevelSummary(int sampleRate) : windowLength_(std::max(1, sampleRate / 100)) {}

double LevelSummary::ToDb(double amplitude) {
  return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -std::numeric_limits<double>::infinity();
}

double LevelSummary::InputRmsDb() const {
  return frames_ > 0 ? ToDb(std::sqrt(inSum_ / (2.0 * static_cast<double>(frames_)))) : ToDb(0.0);
}

double LevelSummary::OutputRmsDb() const {
  return frames_ > 0 ? ToDb(std::sqrt(outSum_ / (2.0 * static_cast<double>(frames_)))) : ToDb(0.0);
}

void LevelSummary::Add(const double* inLeft, const double* inRight, const double* outLeft, const double* outRight,
                       int nFrames) {
  for (int i = 0; i < nFrames; ++i) {
    const double inPower = inLeft[i] * inLeft[i] + inRight[i] * inRight[i];
    const double outPower = outLeft[i] * outLeft[i] + outRight[i] * outRight[i];
    inPeak_ = std::max({inPeak_, std::abs(inLeft[i]), std::abs(inRight[i])});
    outPeak_ = std::max({outPeak_, std::abs(outLeft[i]), std::abs(outRight[i])});
    inSum_ += inPower;
    outSum_ += outPower;
    windowIn_ += inPower;
    windowOut_ += outPower;
    if (++windowFill_ == windowLength_) CloseWindow();
  }
  frames_ += nFrames;
}

void LevelSummary::CloseWindow() {
  const double n = 2.0 * static_cast<double>(windowFill_);
  if (windowIn_ / n > kQuietPower) {
    const double reduction = windowOut_ > 0.0 ? 10.0 * std::log10(windowIn_ / windowOut_)
                                              : std::numeric_limits<double>::infinity();
    deepestDb_ = std::max(deepestDb_, reduction);
  }
  windowFill_ = 0;
  windowIn_ = 0.0;
  windowOut_ = 0.0;
}

std::string LevelSummary::Report() const {
  std::string out;
  out += "input:  peak " + FormatDb(InputPeakDb()) + " dBFS, RMS " + FormatDb(InputRmsDb()) + " dBFS\n";
  out += "output: peak " + FormatDb(OutputPeakDb()) + " dBFS, RMS " + FormatDb(OutputRmsDb()) + " dBFS\n";
  out += "deepest gain reduction: " + FormatDb(DeepestReductionDb()) + " dB\n";
  return out;
}

}  // namespace render
