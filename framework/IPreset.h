#pragma once

#include "framework/ByteChunk.h"

#include <string>

// One preset slot: the parameter block of SerializeParams, no bypass word.
struct IPreset {
  bool initialized = false;
  std::string name = "empty";
  ByteChunk chunk;
};
