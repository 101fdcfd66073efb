#include "adapters/vst3/Vst3Text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace Vst3Text {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(const std::string& text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) {
    ++pos;
  }
  return pos;
}

// The number that starts exactly at pos, if one does.
std::optional<double> NumberAt(const std::string& text, std::size_t pos) {
  std::size_t p = pos;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
    negative = text[p] == '-';
    ++p;
  }
  const std::size_t mantissaStart = p;
  const std::size_t intEnd = SkipDigits(text, p);
  std::size_t end = intEnd;
  bool anyDigit = intEnd > p;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fracEnd = SkipDigits(text, end + 1);
    anyDigit = anyDigit || fracEnd > end + 1;
    end = fracEnd;
  }
  if (!anyDigit) {
    return std::nullopt;
  }
  bool negativeExponent = false;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t e = end + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) {
      negativeExponent = text[e] == '-';
      ++e;
    }
    const std::size_t expEnd = SkipDigits(text, e);
    if (expEnd > e) {
      end = expEnd;
    } else {
      negativeExponent = false;
    }
  }
  double magnitude = 0.0;
  const char* first = text.data() + mantissaStart;
  const char* last = text.data() + end;
  const auto [ptr, ec] = std::from_chars(first, last, magnitude, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    magnitude = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (ec != std::errc() || ptr != last) {
    return std::nullopt;
  }
  return negative ? -magnitude : magnitude;
}

}  // namespace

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

std::optional<double> FirstDecimalNumber(const std::string& text) {
  std::string decimal = text;
  if (const std::size_t comma = decimal.find(','); comma != std::string::npos) {
    decimal[comma] = '.';
  }
  for (std::size_t pos = 0; pos < decimal.size(); ++pos) {
    if (auto number = NumberAt(decimal, pos)) {
      return number;
    }
  }
  return std::nullopt;
}

}  // namespace Vst3Text
