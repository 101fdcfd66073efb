#pragma once

// One parameter of the compressor as hosts and saved projects know it.
struct GoldenParameter {
  const char* name;
  bool isSwitch;
  double def, min, max, step;
  const char* unit;
  double curveExponent;
  int displayDecimals;
  // Where the default sits on the host's 0 to 1 scale.
  double defaultNormalized;
};

// The compressor's parameter table, written out once: the plug-in's table and
// what the module tells a host are both checked against this copy, so that a
// change in either shows up as a change of the golden values.
// One parameter a row.
// clang-format off
inline constexpr GoldenParameter kGoldenParameters[17] = {
    {"Middle/Side processing", true, 0, 0, 1, 1, "", 1, 0, 0.0},
    {"Link channels", true, 0, 0, 1, 1, "", 1, 0, 0.0},
    {"Enable Channel 1", true, 1, 0, 1, 1, "", 1, 0, 1.0},
    {"Enable Channel 2", true, 1, 0, 1, 1, "", 1, 0, 1.0},
    {"Attack ch1", false, 10, 1, 100, 0.1, "ms", 2, 1, 0.30151134457776363},
    {"Release ch1", false, 10, 1, 100, 0.1, "ms", 2, 1, 0.30151134457776363},
    {"Threshold ch1", false, 0, -40, 0, 0.1, "dB", 2, 1, 1.0},
    {"Ratio ch1", false, 2, 1, 100, 1, "-", 2, 0, 0.10050378152592121},
    {"Softness ch1", false, -2, -4, 0, 0.1, "-", 2, 1, 0.7071067811865476},
    {"Makeup Gain ch1", false, 0, 0, 40, 0.1, "-", 2, 1, 0.0},
    {"Attack ch2", false, 10, 1, 100, 0.1, "ms", 2, 1, 0.30151134457776363},
    {"Release ch2", false, 10, 1, 100, 0.1, "ms", 2, 1, 0.30151134457776363},
    {"Threshold ch2", false, 0, -40, 0, 0.1, "dB", 2, 1, 1.0},
    {"Ratio ch2", false, 2, 1, 100, 1, "-", 2, 0, 0.10050378152592121},
    {"Softness ch2", false, -2, -4, 0, 0.1, "-", 2, 1, 0.7071067811865476},
    {"Makeup Gain ch2", false, 0, 0, 40, 0.1, "-", 2, 1, 0.0},
    {"Dry/Wet", false, 1, 0, 1, 0.01, "-", 1, 2, 1.0},
};
// clang-format on
