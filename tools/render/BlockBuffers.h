#pragma once
#include <cstddef>
#include <vector>

namespace render {

// The channel buffers of one block in the sample size the module processes,
// with the interleaving and widening around them done in 64 bits.
class BlockBuffers {
public:
  BlockBuffers(int frames, bool doublePrecision);

  void Deinterleave(const double* interleaved, int channels, int n);
  // Widens 32-bit output and interleaves.
  void CollectOutput(double* interleaved, int n);

  // For callers that write the 64-bit inputs themselves: after writing the
  // first n frames of In(c), NarrowInput(n) hands them to the module's sample
  // size; after processing, WidenOutput(n) makes Out(c) the module's output.
  void NarrowInput(int n);
  void WidenOutput(int n);

  void* const* Inputs() const { return mInPointers; }
  void* const* Outputs() const { return mOutPointers; }
  double* In(int c) { return mIn[c].data(); }
  const double* In(int c) const { return mIn[c].data(); }
  const double* Out(int c) const { return mOut[c].data(); }

private:
  bool mDoublePrecision;
  std::size_t mSize;
  std::vector<double> mIn[2];
  std::vector<double> mOut[2];
  std::vector<float> mIn32[2];
  std::vector<float> mOut32[2];
  void* mInPointers[2] = {};
  void* mOutPointers[2] = {};
};

}  // namespace render
