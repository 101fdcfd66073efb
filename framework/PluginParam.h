#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One plug-in parameter: its declaration, its current plain value and the
// mapping between plain values, the normalised values hosts and controls use,
// and display texts. The value is atomic so that a controller thread reads it
// whole while the audio thread writes it; everything else is set once, while
// the plug-in is constructed, and only read afterwards.
class PluginParam {
public:
  enum class Type { None, Switch, Continuous };

  PluginParam() = default;
  PluginParam(const PluginParam&) = delete;
  PluginParam& operator=(const PluginParam&) = delete;

  // Range 0 to 1, step 1, exponent 1, no unit, texts "off" and "on".
  void DeclareSwitch(const char* name, bool defaultOn);
  // The maximum becomes at least min + step; the display decimals follow the step.
  void DeclareContinuous(const char* name, double defaultValue, double min, double max, double step, const char* unit);
  void SetCurveExponent(double exponent);

  double PlainValue() const;
  double NormalizedValue() const;
  // A NaN is refused (false, value kept); anything else is limited to the range.
  bool SetPlain(double value);
  // A NaN is refused; n is limited to [0, 1], a switch rounded to a whole number.
  bool SetNormalized(double normalized);

  // The value is limited to the range first; a NaN counts as the minimum.
  double PlainToNormalized(double value) const;
  // The plain curve itself, without rounding or limits.
  double NormalizedToPlain(double normalized) const;

  // The text people see for a plain value, in every locale the same. A
  // continuous value is first taken to the nearest multiple of a power of
  // ten about a millionth of the range, so that the bits a host loses when it
  // keeps the normalised value as a float never change the text.
  std::string DisplayText(double plain) const;
  // The normalised value a text stands for, read as the host's text call
  // reads it: a switch takes exactly "off" or "on", a continuous parameter
  // the first decimal number in the text, limited to the range. None for a
  // text that holds no such number.
  std::optional<double> NormalizedFromText(const std::string& text) const;
  const char* RegisteredText(int integerPart) const;
  int NRegisteredTexts() const;

  Type GetType() const;
  bool IsSwitch() const;
  const char* Name() const;
  const char* Unit() const;
  double Min() const;
  double Max() const;
  double Step() const;
  double Default() const;
  double CurveExponent() const;
  int DisplayDecimals() const;
  double DefaultNormalized() const;

private:
  double Limit(double value) const;
  double RoundedForText(double plain) const;

  Type mType = Type::None;
  std::string mName;
  std::string mUnit;
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mDefaultValue = 0.0;
  double mCurveExponent = 1.0;
  int mDisplayDecimals = 0;
  // The power of ten RoundedForText takes a value to, as a divisor (below 1)
  // or a multiple (from 1 on); 0 where values are not rounded.
  double mTextGrid = 0.0;
  std::vector<std::pair<int, std::string>> mTexts;
  std::atomic<double> mValue{0.0};
};
