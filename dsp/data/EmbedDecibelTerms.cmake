# Writes a C++ source defining Fendle::detail::decibel_terms from a file of
# little-endian doubles. Run as a script, so that cross builds need nothing
# but CMake itself:
#   cmake -DINPUT=<file.f64le> -DOUTPUT=<file.cpp> -DCOUNT=<doubles> -P EmbedDecibelTerms.cmake
if(NOT INPUT OR NOT OUTPUT OR NOT COUNT)
  message(FATAL_ERROR "EmbedDecibelTerms.cmake needs INPUT, OUTPUT and COUNT")
endif()
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR expected "${COUNT} * 16")
# A short or long file would shift every term; better no build than another sound.
if(NOT digits EQUAL expected)
  math(EXPR bytes "${digits} / 2")
  message(FATAL_ERROR "EmbedDecibelTerms.cmake: ${INPUT} has ${bytes} bytes, expected ${COUNT} doubles")
endif()
# Each group of eight bytes, lowest first, becomes the 64-bit pattern it
# stands for: the source reads the same on a host of either byte order.
set(b "([0-9a-f][0-9a-f])")
string(REGEX REPLACE "${b}${b}${b}${b}${b}${b}${b}${b}"
       "    b(0x\\8\\7\\6\\5\\4\\3\\2\\1),\n" terms "${hex}")

file(WRITE "${OUTPUT}.part" "// Made at build time from dsp/data by EmbedDecibelTerms.cmake.
#include <bit>
#include <cstdint>

#include \"dsp/DecibelTerms.h\"

namespace {

constexpr double b(std::uint64_t bits) {
  return std::bit_cast<double>(bits);
}

}  // namespace

namespace Fendle::detail {

static_assert(kDecibelTermCount == ${COUNT}, \"the header and the data disagree on the count\");

alignas(64) constinit const double decibel_terms[kDecibelTermCount] = {
${terms}};

}  // namespace Fendle::detail
")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
