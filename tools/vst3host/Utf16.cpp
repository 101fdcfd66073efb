/*
 * Converts between UTF-8 and UTF-16 one code point at a time and copies UTF-16 into fixed buffers.
 * Malformed input never stops a conversion: it becomes U+FFFD and decoding goes on with what
 * follows.
 */
#include "tools/vst3host/Utf16.h"

#include <algorithm>

namespace vst3host {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[pos] and advances pos past it.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    // The minimum is the smallest value that needs this many bytes; C0 80 decodes to 0, below
    // 0x80, and is rejected at the end.
    extra = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    // A stray continuation byte or an invalid lead uses up one byte, so the caller's loop still
    // advances.
    return kReplacement;
  }
  for (int i = 0; i < extra; ++i) {
    if (pos >= text.size()) return kReplacement;
    const auto next = static_cast<unsigned char>(text[pos]);
    // The offending byte is not consumed, so it starts the next decode: C3 41 gives U+FFFD and
    // then 'A'.
    if ((next & 0xC0) != 0x80) return kReplacement;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (next & 0x3F);
    ++pos;
  }
  // Overlong forms, surrogates and values beyond Unicode are not text.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

// Expects a valid code point; FromUtf16 replaces lone surrogates beforehand. U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::u16string ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input, since no sequence yields more UTF-16 units than it has bytes.
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t cp = DecodeUtf8(utf8, pos);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 after the subtraction; its upper bits give D83D and its low ten bits
      // DE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string FromUtf16(const vst3::char16* text, std::size_t maxUnits) {
  std::string out;
  if (!text) return out;
  std::size_t i = 0;
  // Stops at a zero unit or at maxUnits, so the text need not be terminated.
  while (i < maxUnits && text[i] != 0) {
    const char16_t unit = text[i++];
    char32_t cp = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i < maxUnits && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
        cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(text[i]) - 0xDC00);
        ++i;
      } else {
        // The unit after a lone high surrogate stays unread and is decoded on its own.
        cp = kReplacement;
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      cp = kReplacement;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

void CopyUtf16(std::u16string_view text, vst3::char16* dest, std::size_t capacity) {
  if (!dest || capacity == 0) return;
  // One unit is held back for the terminator.
  std::size_t n = std::min(text.size(), capacity - 1);
  // Never leave half of a surrogate pair at the cut.
  if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  std::copy_n(text.data(), n, dest);
  // Zeroes the whole remainder, which both terminates the text and clears old contents.
  std::fill(dest + n, dest + capacity, u'\0');
}

}  // namespace vst3host
