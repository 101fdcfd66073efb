#pragma once

#include <optional>
#include <string>
#include <string_view>

// Numbers as texts for people, the same in every process: hosts adopt the
// user's locale, and what the C library's printf and atof do with a decimal
// comma must reach neither the texts shown nor the texts typed.
class DecimalText {
public:
  // The value with a point and the given number of decimals (0 to 17),
  // rounded to nearest as printf("%.*f") rounds in the C locale.
  static std::string Fixed(double value, int decimals);
  // The whole number, as printf("%d") writes it.
  static std::string Integer(long long value);

  // The first decimal number in the text: tried at every position from the
  // start until one is read. Digits with an optional sign, fraction and
  // exponent; the first comma counts as the decimal point. Words such as
  // "nan" or "inf" and hexadecimal forms are not numbers here. A magnitude
  // beyond the double range reads as an infinity of its sign, never as NaN.
  static std::optional<double> FirstNumber(std::string_view text);
};
