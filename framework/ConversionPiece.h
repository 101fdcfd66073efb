#pragma once

#include "framework/IPlugBase.h"

// One piece of 32-bit host audio as the plug-in reads and writes it: two
// input and two output channels of 64-bit samples, room for the longest
// piece. An adapter keeps it on the audio thread's stack for one piece: every
// instance a thread runs then converts through the same few cache lines,
// which stay in that thread's caches however many instances a session holds,
// where buffers of each instance's own would be cycled through them every
// period. 4 KiB, aligned as the heap aligns (more is not honoured on every
// target's stack).
struct ConversionPiece {
  static constexpr int kFrames = IPlugBase::kMaxPieceFrames;

  alignas(16) double inputs[2][kFrames];
  alignas(16) double outputs[2][kFrames];
};

static_assert(sizeof(ConversionPiece) <= 4096, "a small part of any audio thread's stack");
