#include "adapters/vst3/Vst3Text.h"

#include <cstring>

namespace Vst3Text {

void CopyToFixed(const char* text, vst3::char8* field, std::size_t size) {
  if (!field || size == 0) {
    return;
  }
  std::memset(field, 0, size);
  for (std::size_t i = 0; text && text[i] && i + 1 < size; ++i) {
    field[i] = text[i];
  }
}

void CopyToFixed(const char* text, vst3::char16* field, std::size_t size) {
  if (!field || size == 0) {
    return;
  }
  std::memset(field, 0, size * sizeof(vst3::char16));
  for (std::size_t i = 0; text && text[i] && i + 1 < size; ++i) {
    // Our texts are ASCII; anything else would need a real UTF-8 decoder.
    const auto c = static_cast<unsigned char>(text[i]);
    field[i] = c < 0x80 ? static_cast<vst3::char16>(c) : u'?';
  }
}

std::string ToAscii(const vst3::char16* text, std::size_t maxUnits) {
  std::string out;
  for (std::size_t i = 0; text && i < maxUnits && text[i] != 0; ++i) {
    out.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
  }
  return out;
}

}  // namespace Vst3Text
