#pragma once

#include "plugin/CompressorParam.h"

#include <array>

// One of the compressor's factory presets, as plain data that any format's
// preset generator can read: what hosts list it as, what it is for, and the
// plain value of every parameter in parameter-index order (the order of the
// state chunk).
struct FactoryPreset {
  static constexpr int kNumValues = 17;

  const char* name;       // what a host's preset browser lists
  const char* category;   // the material it is made for
  const char* character;  // the sound, in a word
  const char* purpose;    // one line for people choosing a preset
  std::array<double, kNumValues> values;
};

static_assert(FactoryPreset::kNumValues == CompressorParam::kNumParams, "a preset holds every parameter");
