#include "framework/PluginParam.h"

#include "framework/DecimalText.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kMaxDisplayDecimals = 6;

// How often the step must be multiplied by 10 to become a whole number.
int DecimalsOfStep(double step) {
  int decimals = 0;
  double scaled = step;
  while (decimals < kMaxDisplayDecimals && std::isfinite(scaled) && scaled != std::floor(scaled)) {
    scaled *= 10.0;
    ++decimals;
  }
  return decimals;
}

// The power of ten at or just above a millionth of the range. A float keeps
// about 7 significant digits, so the plain value it gives is off by at most
// about 1e-7 of the range (twice that for a curve exponent of 2), well
// inside half a grid step; every display step is far coarser.
double TextGridFor(double range) {
  if (!(range > 0.0) || !std::isfinite(range)) {
    return 0.0;
  }
  double grid = 1.0;
  while (grid < range * 1e-6) {
    grid *= 10.0;
  }
  while (grid / 10.0 >= range * 1e-6) {
    grid /= 10.0;
  }
  return grid;
}

}  // namespace

void PluginParam::DeclareSwitch(const char* switchName, bool defaultOn) {
  mType = Type::Switch;
  mName = switchName ? switchName : "";
  mUnit.clear();
  mMin = 0.0;
  mMax = 1.0;
  mStep = 1.0;
  mDefaultValue = defaultOn ? 1.0 : 0.0;
  mCurveExponent = 1.0;
  mDisplayDecimals = 0;
  // A switch's text changes only at 1.0, which a float keeps exactly.
  mTextGrid = 0.0;
  mTexts = {{0, "off"}, {1, "on"}};
  mValue.store(mDefaultValue);
}

void PluginParam::DeclareContinuous(const char* paramName, double def, double minimum, double maximum, double stepSize,
                                    const char* unitLabel) {
  mType = Type::Continuous;
  mName = paramName ? paramName : "";
  mUnit = unitLabel ? unitLabel : "";
  mMin = minimum;
  mMax = std::max(maximum, minimum + stepSize);
  mStep = stepSize;
  mDefaultValue = def;
  mCurveExponent = 1.0;
  mDisplayDecimals = DecimalsOfStep(stepSize);
  mTextGrid = TextGridFor(mMax - mMin);
  mTexts.clear();
  mValue.store(Limit(def));
}

void PluginParam::SetCurveExponent(double exponent) { mCurveExponent = exponent; }

double PluginParam::PlainValue() const { return mValue.load(); }

double PluginParam::NormalizedValue() const { return PlainToNormalized(PlainValue()); }

bool PluginParam::SetPlain(double v) {
  if (std::isnan(v)) {
    return false;
  }
  mValue.store(Limit(v));
  return true;
}

bool PluginParam::SetNormalized(double n) {
  if (std::isnan(n)) {
    return false;
  }
  double v = NormalizedToPlain(std::clamp(n, 0.0, 1.0));
  if (mType == Type::Switch) {
    v = std::floor(v + 0.5);
  }
  // Limit() rather than only the maximum: a curve that misbehaves must still
  // never hand the plug-in a value outside its range.
  mValue.store(Limit(v));
  return true;
}

double PluginParam::PlainToNormalized(double v) const {
  if (std::isnan(v) || mMax <= mMin) {
    return 0.0;
  }
  const double fraction = (Limit(v) - mMin) / (mMax - mMin);
  return std::pow(fraction, 1.0 / mCurveExponent);
}

double PluginParam::NormalizedToPlain(double n) const { return mMin + (mMax - mMin) * std::pow(n, mCurveExponent); }

double PluginParam::RoundedForText(double plain) const {
  if (mTextGrid <= 0.0 || !std::isfinite(plain)) {
    return plain;
  }
  // Powers of ten below 1 are inexact; their inverses are whole numbers and
  // exact, so a grid below 1 divides by its inverse.
  const double scale = mTextGrid < 1.0 ? std::round(1.0 / mTextGrid) : 1.0 / mTextGrid;
  const double rounded =
      mTextGrid < 1.0 ? std::round(plain * scale) / scale : std::round(plain / mTextGrid) * mTextGrid;
  // + 0.0: a value rounded up to zero from below is no "-0.0".
  return std::isfinite(rounded) ? rounded + 0.0 : plain;
}

std::string PluginParam::DisplayText(double value) const {
  const double plain = RoundedForText(value);
  // Converting a value outside int's range to int is undefined; such values
  // have no registered text and are printed as they are.
  const bool fitsInt = plain > static_cast<double>(INT_MIN) - 1.0 && plain < static_cast<double>(INT_MAX) + 1.0;
  if (fitsInt) {
    if (const char* text = RegisteredText(static_cast<int>(plain))) {
      return text;
    }
  }
  if (mDisplayDecimals > 0) {
    return DecimalText::Fixed(plain, mDisplayDecimals);
  }
  if (!fitsInt) {
    return DecimalText::Fixed(std::trunc(plain), 0);
  }
  return DecimalText::Integer(static_cast<int>(plain));
}

std::optional<double> PluginParam::NormalizedFromText(const std::string& text) const {
  if (mType == Type::Switch) {
    // Toggles accept only their two texts, exactly.
    if (text == "off" || text == "on") {
      return text == "on" ? 1.0 : 0.0;
    }
    return std::nullopt;
  }
  const std::optional<double> number = DecimalText::FirstNumber(text);
  if (!number) {
    return std::nullopt;
  }
  return PlainToNormalized(std::clamp(*number, mMin, mMax));
}

const char* PluginParam::RegisteredText(int integerPart) const {
  for (const auto& [key, text] : mTexts) {
    if (key == integerPart) {
      return text.c_str();
    }
  }
  return nullptr;
}

int PluginParam::NRegisteredTexts() const { return static_cast<int>(mTexts.size()); }

PluginParam::Type PluginParam::GetType() const { return mType; }

bool PluginParam::IsSwitch() const { return mType == Type::Switch; }

const char* PluginParam::Name() const { return mName.c_str(); }

const char* PluginParam::Unit() const { return mUnit.c_str(); }

double PluginParam::Min() const { return mMin; }

double PluginParam::Max() const { return mMax; }

double PluginParam::Step() const { return mStep; }

double PluginParam::Default() const { return mDefaultValue; }

double PluginParam::CurveExponent() const { return mCurveExponent; }

int PluginParam::DisplayDecimals() const { return mDisplayDecimals; }

double PluginParam::DefaultNormalized() const { return PlainToNormalized(mDefaultValue); }

double PluginParam::Limit(double v) const { return std::clamp(v, mMin, mMax); }
