#pragma once
// The render on which the Linux bundle and the Windows DLLs must agree: fixed
// cases through the module's 64-bit process (several settings, rates and
// block sizes, parameter changes during the run), each on a fresh instance.
// The input is made of sums and products only, so that every C library and
// compiler makes the same input bits; only the module can differ.
#include <string>
#include <vector>

namespace moduletest {

struct RenderedCase {
  std::string name;
  // Left and right interleaved, frame by frame.
  std::vector<double> samples;
};

// Every case, in a fixed order, through the module of this test binary.
std::vector<RenderedCase> RenderCrossPlatformCases();

// The reference file: the cases' samples one after the other, as
// little-endian doubles. Reading gives an empty list when the file cannot
// be read or its size is no whole number of doubles.
std::vector<double> ReadRenderReference(const std::string& path);
bool WriteRenderReference(const std::string& path, const std::vector<RenderedCase>& cases);

}  // namespace moduletest
