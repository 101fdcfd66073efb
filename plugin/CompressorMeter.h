#pragma once

// The compressor's meters: the gain reduction of each compressor, in dB
// (positive: how far the gain is below unity). Plain, like CompressorParam,
// so that the editor's layout can place them without the plug-in.
struct CompressorMeter {
  enum Index : int { kReduction1, kReduction2, kNumMeters };
  // A full-scale signal above the lowest threshold (-40 dB) is reduced by
  // less than this at any ratio; louder signals read as this.
  static constexpr double kMaxReductionDb = 40.0;
};
