#pragma once

#include "host/framework/IPlugBase.h"

#include <new>
#include <stdexcept>
#include <vector>

// A plug-in of 17 parameters shaped like a real one (four switches, then
// continuous parameters with squared curves), recording its callbacks.
class TestPlug final : public IPlugBase {
public:
  static IPlugConfig Config17() {
    return IPlugConfig{17,         "2-2",      1, "TestPlug", "",    "Test", 0x00010000,
                       0x74657374, 0x54657374, 0, false,      false, false};
  }

  explicit TestPlug(const IPlugConfig& config = Config17()) : IPlugBase(IPlugInstanceInfo{}, config) {
    const char* switches[] = {"Middle/Side processing", "Link channels", "Enable Channel 1", "Enable Channel 2"};
    for (int i = 0; i < 4 && i < NParams(); ++i) {
      ParamAt(i)->DeclareSwitch(switches[i], i >= 2);
    }
    struct Row {
      const char* name;
      double def, min, max, step;
      const char* unit;
      double e;
    };
    const Row rows[] = {{"Attack ch1", 10, 1, 100, 0.1, "ms", 2},   {"Release ch1", 10, 1, 100, 0.1, "ms", 2},
                        {"Threshold ch1", 0, -40, 0, 0.1, "dB", 2}, {"Ratio ch1", 2, 1, 100, 1, "-", 2},
                        {"Softness ch1", -2, -4, 0, 0.1, "-", 2},   {"Makeup Gain ch1", 0, 0, 40, 0.1, "-", 2},
                        {"Attack ch2", 10, 1, 100, 0.1, "ms", 2},   {"Release ch2", 10, 1, 100, 0.1, "ms", 2},
                        {"Threshold ch2", 0, -40, 0, 0.1, "dB", 2}, {"Ratio ch2", 2, 1, 100, 1, "-", 2},
                        {"Softness ch2", -2, -4, 0, 0.1, "-", 2},   {"Makeup Gain ch2", 0, 0, 40, 0.1, "-", 2},
                        {"Dry/Wet", 1, 0, 1, 0.01, "-", 1}};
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
