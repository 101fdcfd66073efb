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

bool LevelSummary::Add(const double* inLeft, const double* inRight, const double* outLeft, const double* outRight,
                       int nFrames) {
  double blockOut = 0.0;
  int i = 0;
  while (i < nFrames) {
    // Up to the end of the current window, with no branch per sample.
    const int end = static_cast<int>(std::min<std::int64_t>(nFrames, i + (windowLength_ - windowFill_)));
    double in = 0.0;
    double out = 0.0;
    double inPeak = inPeak_;
    double outPeak = outPeak_;
    for (int k = i; k < end; ++k) {
      in += inLeft[k] * inLeft[k] + inRight[k] * inRight[k];
      out += outLeft[k] * outLeft[k] + outRight[k] * outRight[k];
      inPeak = std::max(inPeak, std::max(std::abs(inLeft[k]), std::abs(inRight[k])));
      outPeak = std::max(outPeak, std::max(std::abs(outLeft[k]), std::abs(outRight[k])));
    }
    inPeak_ = inPeak;
    outPeak_ = outPeak;
    inSum_ += in;
    outSum_ += out;
    blockOut += out;
    windowIn_ += in;
    windowOut_ += out;
    windowFill_ += end - i;
    if (windowFill_ == windowLength_) CloseWindow();
    i = end;
  }
  frames_ += nFrames;
  // A NaN or infinity anywhere in the output makes its power so.
  return std::isfinite(blockOut);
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
