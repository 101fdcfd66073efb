#pragma once

#include "framework/IEditorDelegate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// The plug-in side of an editor, for tests of the editor layer alone: plain
// parameters with a linear 0-100 range (one decimal shown), and a log of
// every call in the order the editor made it.
class RecordingDelegate : public IEditorDelegate {
public:
  explicit RecordingDelegate(int nParams = 8) : values(static_cast<std::size_t>(nParams), 0.0) {}

  void BeginInformHostOfParamChange(int paramIdx) override { log.push_back("begin " + std::to_string(paramIdx)); }
  void SetParameterFromGUI(int paramIdx, double normalized) override {
    char text[64];
    std::snprintf(text, sizeof text, "set %d %.6g", paramIdx, normalized);
    log.push_back(text);
    if (Valid(paramIdx)) {
      values[static_cast<std::size_t>(paramIdx)] = normalized;
    }
  }
  void EndInformHostOfParamChange(int paramIdx) override { log.push_back("end " + std::to_string(paramIdx)); }
  double GetParamNormalized(int paramIdx) const override {
    return Valid(paramIdx) ? values[static_cast<std::size_t>(paramIdx)] : 0.0;
  }
  std::string GetParamDisplayText(int paramIdx) const override {
    return Valid(paramIdx) ? GetParamDisplayTextFor(paramIdx, values[static_cast<std::size_t>(paramIdx)]) : "";
  }
  std::string GetParamDisplayTextFor(int paramIdx, double normalized) const override {
    if (!Valid(paramIdx)) {
      return {};
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 100.0 * normalized);
    return text;
  }
  // The framework's reading, in short: the number at the start, if any.
  std::optional<double> ParamTextToNormalized(int, const std::string& text) const override {
    char* end = nullptr;
    const double plain = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(plain)) {
      return std::nullopt;
    }
    return std::clamp(plain, 0.0, 100.0) / 100.0;
  }
  void PopupHostContextMenuForParam(int paramIdx, int x, int y) override {
    log.push_back("menu " + std::to_string(paramIdx) + " " + std::to_string(x) + " " + std::to_string(y));
  }

  bool Valid(int paramIdx) const { return paramIdx >= 0 && paramIdx < static_cast<int>(values.size()); }

  std::vector<double> values;
  std::vector<std::string> log;
};
