#pragma once

#include "plugin/FactoryPreset.h"

// The factory presets, tuned on the demo drums and on the measured transfer
// curves. Linked presets give channel 2 the same settings as channel 1, so
// that unlinking one keeps its sound on both sides. Times are in ms,
// thresholds in dB of power, softness as the knee's exponent, make-up in dB.
//
// Values per row, in parameter-index order:
//   Middle/Side, Link, Enable 1, Enable 2,
//   Attack 1, Release 1, Threshold 1, Ratio 1, Softness 1, Makeup 1,
//   Attack 2, Release 2, Threshold 2, Ratio 2, Softness 2, Makeup 2,
//   Dry/Wet
// clang-format off
inline constexpr FactoryPreset kFactoryPresets[] = {
    {"Drum Bus Glue", "Drums", "Glue",
     "Pulls a drum bus together: slow enough to keep the hits, a few dB off the loud bars",
     {0, 1, 1, 1,
      20, 100, -14, 3, 0, 1,
      20, 100, -14, 3, 0, 1,
      1}},
    {"Vocal Leveller", "Vocals", "Smooth",
     "Evens out a vocal's loud and quiet phrases with a quick attack and a long release",
     {0, 1, 1, 1,
      5, 100, -20, 3, 0, 2,
      5, 100, -20, 3, 0, 2,
      1}},
    {"Gentle Mix Bus", "Mix Bus", "Gentle",
     "A light touch on the whole mix: 2:1, soft knee, a dB or two on the peaks",
     {0, 1, 1, 1,
      30, 100, -12, 2, 0, 1,
      30, 100, -12, 2, 0, 1,
      1}},
    {"Parallel Smash", "Drums", "Aggressive",
     "Crushes the drums hard and blends them under the dry signal for weight without losing the attack",
     {0, 1, 1, 1,
      1, 30, -36, 20, -3, 12,
      1, 30, -36, 20, -3, 12,
      0.4}},
    {"Side Control", "Mix Bus", "Focused",
     "Middle/side: leaves the middle alone and holds back wide, loud side content",
     {1, 0, 0, 1,
      10, 10, 0, 2, -2, 0,
      10, 80, -30, 4, -1, 0,
      1}},
    {"Near Limiter", "Mastering", "Hard",
     "Catches peaks: a very high ratio, the fastest attack and a hard knee just below full scale",
     {0, 1, 1, 1,
      1, 60, -6, 100, -4, 0,
      1, 60, -6, 100, -4, 0,
      1}},
    {"Bass Tightener", "Bass", "Tight",
     "Holds a bass line's level steady with a medium attack and a fast release",
     {0, 1, 1, 1,
      15, 60, -18, 4, -1, 1,
      15, 60, -18, 4, -1, 1,
      1}},
    {"Transient Punch", "Drums", "Punchy",
     "A slow attack lets each hit's front through, a fast release lifts the tail: more snap",
     {0, 1, 1, 1,
      40, 25, -18, 5, -1, 1,
      40, 25, -18, 5, -1, 1,
      1}},
};
// clang-format on
