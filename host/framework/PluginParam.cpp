/*
 * Keeps one parameter's value in plain units and converts it to and from the host's 0 to 1 range
 * and to display text. A Declare call comes first: it sets the range, step and curve that the
 * setters and conversions rely on. Both setters refuse NaN and pass their result through Limit(),
 * so the stored value stays between min and max.
 */
#include "host/framework/PluginParam.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kMaxDisplayDecimals = 6;

// How often the step must be multiplied by 10 to become a whole number.
int DecimalsOfStep(double step) {
  // A step of 0.25 goes to 2.5 and then 25, giving 2 decimals; one that never becomes whole, such
  // as 1/3, stops at kMaxDisplayDecimals.
  int decimals = 0;
  double scaled = step;
  while (decimals < kMaxDisplayDecimals && std::isfinite(scaled) && scaled != std::floor(scaled)) {
    scaled *= 10.0;
    ++decimals;
  }
  return decimals;
}

}  // namespace

void PluginParam::DeclareSwitch(const char* switchName, bool defaultOn) {
  type = Type::Switch;
  name = switchName ? switchName : "";
  unit.clear();
  min = 0.0;
  max = 1.0;
  step = 1.0;
  defaultValue = defaultOn ? 1.0 : 0.0;
  curveExponent = 1.0;
  displayDecimals = 0;
  texts = {{0, "off"}, {1, "on"}};
  value.store(defaultValue);
}

void PluginParam::DeclareContinuous(const char* paramName, double def, double minimum, double maximum,
                                    double stepSize, const char* unitLabel) {
  type = Type::Continuous;
  name = paramName ? paramName : "";
  unit = unitLabel ? unitLabel : "";
  min = minimum;
  // With a positive step the range is at least one step wide, which keeps the division in
  // PlainToNormalized() away from zero: minimum 0, maximum 0 and step 1 give 0 to 1.
  max = std::max(maximum, minimum + stepSize);
  step = stepSize;
  defaultValue = def;
  curveExponent = 1.0;
  displayDecimals = DecimalsOfStep(stepSize);
  texts.clear();
  value.store(Limit(def));
}

// Call this after DeclareContinuous(), which sets the exponent back to 1.
void PluginParam::SetCurveExponent(double exponent) { curveExponent = exponent; }

double PluginParam::PlainValue() const { return value.load(); }

double PluginParam::NormalizedValue() const { return PlainToNormalized(PlainValue()); }

bool PluginParam::SetPlain(double v) {
  // std::clamp compares with < only, so a NaN would pass through Limit() unchanged.
  if (std::isnan(v)) {
    return false;
  }
  value.store(Limit(v));
  return true;
}

bool PluginParam::SetNormalized(double n) {
  if (std::isnan(n)) {
    return false;
  }
  double v = NormalizedToPlain(std::clamp(n, 0.0, 1.0));
  if (type == Type::Switch) {
    // Rounds to the nearer state, with the midpoint going up: 0.49 gives 0 and 0.5 gives 1.
    v = std::floor(v + 0.5);
  }
  // Limit() rather than only the maximum: a curve that misbehaves must still
  // never hand the plug-in a value outside its range.
  value.store(Limit(v));
  return true;
}

double PluginParam::PlainToNormalized(double v) const {
  if (std::isnan(v) || max <= min) {
    return 0.0;
  }
  const double fraction = (Limit(v) - min) / (max - min);
  // The inverse of NormalizedToPlain(): with a range of 0 to 100 and exponent 2, plain 25 is the
  // fraction 0.25 and normalized 0.5.
  return std::pow(fraction, 1.0 / curveExponent);
}

double PluginParam::NormalizedToPlain(double n) const {
  return min + (max - min) * std::pow(n, curveExponent);
}

std::string PluginParam::DisplayText(double plain) const {
  // Converting a value outside int's range to int is undefined; such values
  // have no registered text and are printed as they are.
  const bool fitsInt = plain > static_cast<double>(INT_MIN) - 1.0 && plain < static_cast<double>(INT_MAX) + 1.0;
  if (fitsInt) {
    // The cast drops the fraction, so a switch holding 0.9 still reads "off".
    if (const char* text = RegisteredText(static_cast<int>(plain))) {
      return text;
    }
  }
  // Room for the longest double: 309 digits before the point, a sign, the point and six decimals.
  char buffer[400];
  if (displayDecimals > 0) {
    std::snprintf(buffer, sizeof buffer, "%.*f", displayDecimals, plain);
  } else if (!fitsInt) {
    // "%.0f" rounds, so the fraction is cut first to agree with the int cast below.
    std::snprintf(buffer, sizeof buffer, "%.0f", std::trunc(plain));
  } else {
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(plain));
  }
  return buffer;
}

// The pointer refers into texts and is good only until the next Declare call; DisplayText() copies
// it at once.
const char* PluginParam::RegisteredText(int integerPart) const {
  for (const auto& [key, text] : texts) {
    if (key == integerPart) {
      return text.c_str();
    }
  }
  return nullptr;
}

int PluginParam::NRegisteredTexts() const { return static_cast<int>(texts.size()); }

PluginParam::Type PluginParam::GetType() const { return type; }

bool PluginParam::IsSwitch() const { return type == Type::Switch; }

const char* PluginParam::Name() const { return name.c_str(); }

const char* PluginParam::Unit() const { return unit.c_str(); }

double PluginParam::Min() const { return min; }

double PluginParam::Max() const { return max; }

double PluginParam::Step() const { return step; }

double PluginParam::Default() const { return defaultValue; }

double PluginParam::CurveExponent() const { return curveExponent; }

int PluginParam::DisplayDecimals() const { return displayDecimals; }

double PluginParam::DefaultNormalized() const { return PlainToNormalized(defaultValue); }

double PluginParam::Limit(double v) const { return std::clamp(v, min, max); }
