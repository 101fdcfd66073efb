#pragma once

#include "host/framework/IPlugBase.h"

#include <new>
#include <stdexcept>
#include <vector>

// The framework tests' own plug-in: 17 parameters, four switches (two on by
// default) and then continuous ones with squared curves, ranges of several
// signs and step sizes and one linear 0-to-1 mix, recording its callbacks.
// It is shaped to exercise the framework, not to stand for any effect.
class TestPlug final : public IPlugBase {
public:
  static IPlugConfig Config17() {
    return IPlugConfig{17,         "2-2",      1, "TestPlug", "",    "Test", 0x00010000,
                       0x74657374, 0x54657374, 0, false,      false, false};
  }

  explicit TestPlug(const IPlugConfig& config = Config17()) : IPlugBase(IPlugInstanceInfo{}, config) {
    const char* switches[] = {"Switch A", "Switch B", "Switch C", "Switch D"};
    for (int i = 0; i < 4 && i < NParams(); ++i) {
      ParamAt(i)->DeclareSwitch(switches[i], i >= 2);
    }
    struct Row {
      const char* name;
      double def, min, max, step;
      const char* unit;
      double e;
    };
    // One parameter a row.
    // clang-format off
    const Row rows[] = {
        {"Time A", 10, 1, 100, 0.1, "ms", 2},
        {"Time B", 10, 1, 100, 0.1, "ms", 2},
        {"Level A", 0, -40, 0, 0.1, "dB", 2},
        {"Whole A", 2, 1, 100, 1, "-", 2},
        {"Negative A", -2, -4, 0, 0.1, "-", 2},
        {"Gain A", 0, 0, 40, 0.1, "-", 2},
        {"Time C", 10, 1, 100, 0.1, "ms", 2},
        {"Time D", 10, 1, 100, 0.1, "ms", 2},
        {"Level B", 0, -40, 0, 0.1, "dB", 2},
        {"Whole B", 2, 1, 100, 1, "-", 2},
        {"Negative B", -2, -4, 0, 0.1, "-", 2},
        {"Gain B", 0, 0, 40, 0.1, "-", 2},
        {"Mix", 1, 0, 1, 0.01, "-", 1},
    };
    // clang-format on
    for (int i = 4; i < NParams() && i - 4 < 13; ++i) {
      const Row& r = rows[i - 4];
      ParamAt(i)->DeclareContinuous(r.name, r.def, r.min, r.max, r.step, r.unit);
      ParamAt(i)->SetCurveExponent(r.e);
    }
  }

  void ParamChanged(int index) override {
    calls.push_back(index);
    // Values seen by the handler, to check that nothing out of range arrives.
    seen.push_back(ParamAt(index) ? ParamAt(index)->PlainValue() : 0.0);
    if (index == throwAt) {
      throw std::out_of_range("rejected setting");
    }
    if (index == outOfMemoryAt) {
      throw std::bad_alloc();
    }
  }
  void ProcessDoubles(double**, double**, int) override {}
  void RedrawParamControls() override {
    ++redraws;
    if (redrawThrows) {
      throw std::runtime_error("editor fault");
    }
  }

  std::vector<int> calls;
  std::vector<double> seen;
  int throwAt = -1;
  int outOfMemoryAt = -1;
  bool redrawThrows = false;
  int redraws = 0;
};
