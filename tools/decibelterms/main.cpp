// fendle-decibel-terms OUT: writes the gain curve's decibel terms, 10·log10(i/64)
// for every table index (index 0 holds 0.0), as little-endian doubles.
//
// The library embeds these bits instead of calling log10 at run time, because
// C libraries round log10 differently and every build must make the same
// tables. The committed file holds glibc's results, so it is remade on glibc
// only; on any other C library the tool refuses.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "dsp/DecibelTerms.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fendle-decibel-terms OUT\n");
    return 2;
  }
#ifndef __GLIBC__
  std::fprintf(stderr, "fendle-decibel-terms: the committed terms are glibc's; build on glibc\n");
  return 1;
#else
  std::vector<unsigned char> bytes;
  bytes.reserve(static_cast<std::size_t>(Fendle::detail::kDecibelTermCount) * 8);
  for (int i = 0; i < Fendle::detail::kDecibelTermCount; ++i) {
    const double term = i == 0 ? 0.0 : 10.0 * std::log10(i * 0.015625);
    const auto bits = std::bit_cast<std::uint64_t>(term);
    for (int b = 0; b < 8; ++b) {
      bytes.push_back(static_cast<unsigned char>(bits >> (8 * b)));
    }
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "fendle-decibel-terms: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
#endif
}
