/*
 * Feeds a plug-in a square wave and reads its settled output level, to find its start-up time,
 * low-level gain and static curves. Calibrate and MeasureCurve both work through Step, which
 * repeats ProcessWindow until two windows agree. The instance keeps its state between steps, so
 * Calibrate has to come first to see it start from rest.
 */
#include "tools/render/ResponseProbe.h"

#include "tools/render/PluginInstance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace render {
namespace {

// Must be even, so that both halves of the square wave are equally long.
constexpr int kPeriod = 40;
// Consecutive windows this close count as settled.
constexpr double kSettledDb = 0.002;
// A window this close to the settled level is past the start-up.
constexpr double kStartedDb = 0.05;
constexpr int kMinWindows = 3;
// Three seconds at 100 windows a second: many times any compressor's release.
constexpr int kMaxWindows = 300;

// Silence is -inf, and subtracting two of those gives NaN, so infinities are compared for equality
// instead.
bool Close(double a, double b, double tolerance) {
  if (std::isinf(a) || std::isinf(b)) return a == b;
  return std::abs(a - b) <= tolerance;
}

double PowerDb(double power) {
  return power > 0.0 ? 10.0 * std::log10(power) : -std::numeric_limits<double>::infinity();
}

}  // namespace

// At 44100 Hz, 11.025 periods round to 11, giving 440 frames; at 48000 Hz it is 12 periods, 480
// frames.
int ResponseProbe::WindowFrames(int sampleRate) {
  // About 10 ms, in whole periods.
  return kPeriod * std::max(1, static_cast<int>(std::lround(sampleRate / 100.0 / kPeriod)));
}

ResponseProbe::ResponseProbe(PluginInstance& instance, int sampleRate, bool doublePrecision)
    : mInstance(instance), mWindow(WindowFrames(sampleRate)), mBuffers(mWindow, doublePrecision) {}

ResponseProbe::Levels ResponseProbe::ProcessWindow(double amplitude, bool opposite) {
  double* left = mBuffers.In(0);
  double* right = mBuffers.In(1);
  for (int i = 0; i < mWindow; ++i) {
    const double v = mPhase < kPeriod / 2 ? amplitude : -amplitude;
    mPhase = (mPhase + 1) % kPeriod;
    left[i] = v;
    right[i] = opposite ? -v : v;
  }
  mBuffers.NarrowInput(mWindow);
  mInstance.Process(mBuffers.Inputs(), mBuffers.Outputs(), mWindow);
  mBuffers.WidenOutput(mWindow);
  Levels levels{};
  for (int c = 0; c < 2; ++c) {
    double power = 0.0;
    const double* out = mBuffers.Out(c);
    for (int i = 0; i < mWindow; ++i) power += out[i] * out[i];
    // One NaN or infinite sample makes the sum non-finite, so a single check covers the window.
    if (!std::isfinite(power)) throw std::runtime_error("module produced a sample that is not a finite number");
    levels[c] = PowerDb(power / mWindow);
  }
  return levels;
}

// Returns the last window's levels, even if the limit is reached before they settle. -20 dB gives
// an amplitude of 0.1.
ResponseProbe::Levels ResponseProbe::Step(double levelDb, bool opposite, std::vector<Levels>* history) {
  // A square wave's RMS level is its amplitude.
  const double amplitude = std::pow(10.0, levelDb / 20.0);
  Levels previous = ProcessWindow(amplitude, opposite);
  if (history) history->push_back(previous);
  for (int n = 1; n < kMaxWindows; ++n) {
    const Levels now = ProcessWindow(amplitude, opposite);
    if (history) history->push_back(now);
    const bool settled = Close(now[0], previous[0], kSettledDb) && Close(now[1], previous[1], kSettledDb);
    previous = now;
    if (settled && n + 1 >= kMinWindows) break;
  }
  return previous;
}

MeterCalibration ResponseProbe::Calibrate() {
  std::vector<Levels> history;
  const Levels settled = Step(kLowestDb, false, &history);
  MeterCalibration calibration;
  for (int c = 0; c < 2; ++c) {
    // A settled level of -57.5 dB for the -60 dB tone means a gain of 2.5 dB. A silent channel
    // counts as 0 dB.
    calibration.lowLevelGainDb[c] = std::isfinite(settled[c]) ? settled[c] - kLowestDb : 0.0;
  }
  // The start-up ends with the first window from which on every window is
  // near the settled level.
  std::size_t first = history.size();
  // Walks back from the end. If windows 0 and 1 are off and the rest are near, first stops at 2:
  // 960 frames at 48000 Hz.
  while (first > 0 && Close(history[first - 1][0], settled[0], kStartedDb) &&
         Close(history[first - 1][1], settled[1], kStartedDb)) {
    --first;
  }
  calibration.settleFrames = static_cast<std::int64_t>(first) * mWindow;
  return calibration;
}

std::vector<CurvePoint> ResponseProbe::MeasureCurve(int channel) {
  std::vector<CurvePoint> curve;
  const bool opposite = channel == 1;
  // Gives 61 points in rising order; the small margin keeps rounding from dropping the last.
  for (double level = kLowestDb; level <= kHighestDb + 1e-9; level += 1.0) {
    const Levels out = Step(level, opposite, nullptr);
    curve.push_back({level, out[static_cast<std::size_t>(channel)]});
  }
  return curve;
}

}  // namespace render
