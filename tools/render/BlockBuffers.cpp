/*
 * Converts between interleaved 64-bit frames and one buffer per channel, in float or double as the
 * module needs. A block passes through Deinterleave, then the module by way of the pointer arrays,
 * then CollectOutput. No method checks n, which must not exceed the size given at construction.
 */
#include "tools/render/BlockBuffers.h"

#include <algorithm>

namespace render {

BlockBuffers::BlockBuffers(int frames, bool doublePrecision)
    : mDoublePrecision(doublePrecision), mSize(static_cast<std::size_t>(frames)) {
  for (auto& channel : mIn) channel.resize(mSize);
  for (auto& channel : mOut) channel.resize(mSize);
  if (!doublePrecision) {
    for (auto& channel : mIn32) channel.resize(mSize);
    for (auto& channel : mOut32) channel.resize(mSize);
  }
  // The pointers are taken once, after the buffers have their final size; resizing a vector later
  // would leave them dangling.
  for (int c = 0; c < 2; ++c) {
    mInPointers[c] = doublePrecision ? static_cast<void*>(mIn[c].data()) : mIn32[c].data();
    mOutPointers[c] = doublePrecision ? static_cast<void*>(mOut[c].data()) : mOut32[c].data();
  }
}

void BlockBuffers::Deinterleave(const double* interleaved, int channels, int n) {
  if (channels == 2) {
    for (int i = 0; i < n; ++i) {
      mIn[0][i] = interleaved[2 * i];
      mIn[1][i] = interleaved[2 * i + 1];
    }
  } else {
    // Any channel count other than 2 is read as mono, with the same samples going to both sides.
    std::copy_n(interleaved, n, mIn[0].data());
    std::copy_n(interleaved, n, mIn[1].data());
  }
  NarrowInput(n);
}

void BlockBuffers::NarrowInput(int n) {
  if (!mDoublePrecision) {
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < n; ++i) mIn32[c][i] = static_cast<float>(mIn[c][i]);
    }
  }
}

void BlockBuffers::WidenOutput(int n) {
  if (!mDoublePrecision) {
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < n; ++i) mOut[c][i] = mOut32[c][i];
    }
  }
}

void BlockBuffers::CollectOutput(double* interleaved, int n) {
  WidenOutput(n);
  for (int i = 0; i < n; ++i) {
    interleaved[2 * i] = mOut[0][i];
    interleaved[2 * i + 1] = mOut[1][i];
  }
}

}  // namespace render
