/*
 * Formats and reads numbers with to_chars and from_chars, which ignore the locale. For reading,
 * FirstNumber turns the first comma into a point and tries NumberAt at successive positions; that
 * marks out sign, mantissa and exponent by hand and lets from_chars convert only that span.
 */
#include "framework/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) {
    ++pos;
  }
  return pos;
}

// Where an exponent that follows a mantissa ends (`end` when there is none),
// and whether it is negative.
std::size_t ExponentEnd(std::string_view text, std::size_t end, bool& negative) {
  negative = false;
  if (end >= text.size() || (text[end] != 'e' && text[end] != 'E')) {
    return end;
  }
  std::size_t e = end + 1;
  if (e < text.size() && (text[e] == '+' || text[e] == '-')) {
    negative = text[e] == '-';
    ++e;
  }
  const std::size_t expEnd = SkipDigits(text, e);
  // An e without digits after it is ordinary text: "5em" ends after the 5.
  if (expEnd == e) {
    negative = false;
    return end;
  }
  return expEnd;
}

// The number that starts exactly at pos, if one does; `text` has a point
// where the reader's first comma was.
std::optional<double> NumberAt(std::string_view text, std::size_t pos) {
  std::size_t p = pos;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
    negative = text[p] == '-';
    ++p;
  }
  // The sign stays outside the converted span, since from_chars rejects a leading plus; it is
  // applied on return.
  const std::size_t mantissaStart = p;
  const std::size_t intEnd = SkipDigits(text, p);
  std::size_t end = intEnd;
  bool anyDigit = intEnd > p;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fracEnd = SkipDigits(text, end + 1);
    // Digits on one side of the point suffice: ".5" and "5." count, a lone "." does not.
    anyDigit = anyDigit || fracEnd > end + 1;
    end = fracEnd;
  }
  if (!anyDigit) {
    return std::nullopt;
  }
  bool negativeExponent = false;
  end = ExponentEnd(text, end, negativeExponent);
  double magnitude = 0.0;
  const char* first = text.data() + mantissaStart;
  const char* last = text.data() + end;
  const auto [ptr, ec] = std::from_chars(first, last, magnitude, std::chars_format::general);
  // from_chars leaves magnitude unmodified here, so the exponent's sign picks the result: 1e999
  // becomes infinity, 1e-999 zero.
  if (ec == std::errc::result_out_of_range) {
    magnitude = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (ec != std::errc() || ptr != last) {
    return std::nullopt;
  }
  return negative ? -magnitude : magnitude;
}

}  // namespace

std::string DecimalText::Fixed(double value, int decimals) {
  // 17 decimals and 309 integer digits at most, a sign and a point.
  char buffer[340];
  // The clamp bounds the length: 1 + 309 + 1 + 17 = 328 characters fit the buffer.
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, std::clamp(decimals, 0, 17));
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::string DecimalText::Integer(long long value) {
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::optional<double> DecimalText::FirstNumber(std::string_view text) {
  std::string decimal(text);
  // Only the first comma changes, so "1,234.5" becomes "1.234.5" and reads as 1.234.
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
