#pragma once

#include "vst3/Types.h"

#include <cstddef>
#include <string>

// Text conversions at the VST3 boundary: the framework's ASCII texts to the
// host's fixed UTF-16 fields and back.
namespace Vst3Text {

// Copies at most size - 1 characters and zero-fills the rest of the field.
void CopyToFixed(const char* text, vst3::char8* field, std::size_t size);
void CopyToFixed(const char* text, vst3::char16* field, std::size_t size);

template <std::size_t N>
void CopyToFixed(const char* text, vst3::char8 (&field)[N]) {
  CopyToFixed(text, field, N);
}
template <std::size_t N>
void CopyToFixed(const char* text, vst3::char16 (&field)[N]) {
  CopyToFixed(text, field, N);
}

// Reads up to the terminating zero, but never more than maxUnits units (a
// String128 from a host may lack its zero). Units outside ASCII become '?'.
std::string ToAscii(const vst3::char16* text, std::size_t maxUnits);

}  // namespace Vst3Text
