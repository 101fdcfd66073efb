#pragma once
#include "vst3/Types.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vst3host {

// VST3 texts are NUL-terminated UTF-16 in fixed-size buffers; these helpers
// convert at the edge so that host code works with UTF-8 std::string.

// UTF-8 to UTF-16. Malformed sequences become U+FFFD rather than failing:
// the texts come from command lines and files we do not control.
std::u16string ToUtf16(std::string_view utf8);

// Reads at most maxUnits units of text, stopping at the first NUL, so that a
// plug-in that forgot the terminator cannot make us read past its buffer.
std::string FromUtf16(const vst3::char16* text, std::size_t maxUnits);

// Writes text truncated to capacity - 1 units, NUL-terminated and zero-filled
// to the end of the buffer. Does nothing when dest is null or capacity is 0.
void CopyUtf16(std::u16string_view text, vst3::char16* dest, std::size_t capacity);

// The common case: a String128 buffer.
inline std::string FromString128(const vst3::String128& text) { return FromUtf16(text, 128); }
inline void ToString128(std::string_view utf8, vst3::String128& dest) { CopyUtf16(ToUtf16(utf8), dest, 128); }

}  // namespace vst3host
