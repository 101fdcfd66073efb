#pragma once
#include "tools/render/BlockBuffers.h"
#include "tools/render/CurvePoint.h"
#include "tools/render/MeterCalibration.h"

#include <array>
#include <vector>

namespace render {

class PluginInstance;

// Measures a plug-in instance from outside, through the same process calls
// as a render: a steady tone in steps of level goes in, and each step lasts
// until the output's level over a 10 ms window stops changing. The tone is a
// square wave of 40 samples' period: its power is the same at every sample,
// so a level detector of any speed reads its RMS level and the static curve
// shows undisturbed by ripple; every window holds whole periods, so a settled
// output reads the same in every window.
class ResponseProbe {
public:
  static constexpr double kLowestDb = -60.0;
  static constexpr double kHighestDb = 0.0;

  // Frames per window, and the largest block the probe hands the instance.
  static int WindowFrames(int sampleRate);

  // instance: active, with the render's settings queued and nothing
  // processed yet, its maximum block at least WindowFrames.
  ResponseProbe(PluginInstance& instance, int sampleRate, bool doublePrecision);

  // The first call: a quiet tone from rest gives the settling time and the
  // low-level gain of each output channel.
  MeterCalibration Calibrate();
  // The static curve of compressor 1 (channel 0: the tone in phase on both
  // inputs, read on the left output) or compressor 2 (channel 1: the tone in
  // opposite phase, read on the right), which reaches each compressor in
  // left/right and in middle/side processing alike. Steps of 1 dB from
  // kLowestDb to kHighestDb.
  std::vector<CurvePoint> MeasureCurve(int channel);

private:
  using Levels = std::array<double, 2>;

  // Runs one step to its settled output level per channel, in dBFS;
  // history, when given, receives every window's levels.
  Levels Step(double levelDb, bool opposite, std::vector<Levels>* history);
  Levels ProcessWindow(double amplitude, bool opposite);

  PluginInstance& mInstance;
  int mWindow;
  BlockBuffers mBuffers;
  int mPhase = 0;
};

}  // namespace render
