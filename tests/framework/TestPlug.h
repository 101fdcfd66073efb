#pragma once

#include "framework/IPlugBase.h"

#include <cstddef>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

// The framework tests' own plug-in, recording its callbacks: one parameter of
// each kind the framework declares, no two with the same range or default, so
// that a value landing on the wrong index shows. Two switches (off and on by
// default), a squared time in ms and a squared level in dB reaching down to
// -40, a whole-number count on both sides of zero, and a linear 0-to-1 mix.
class TestPlug final : public IPlugBase {
public:
  enum Param { kSwitchOff, kSwitchOn, kTime, kLevel, kCount, kMix, kNParams };

  // Where the framework serialises a parameter's plain value: one
  // little-endian double each, in index order.
  static constexpr std::size_t ValueOffset(int index) { return 8 * static_cast<std::size_t>(index); }
  static constexpr std::size_t kValuesBytes = 8 * std::size_t{kNParams};

  static IPlugConfig Config() {
    return IPlugConfig{kNParams,   "2-2",      1, "TestPlug", "",    "Test", 0x00010000,
                       0x74657374, 0x54657374, 0, false,      false, false};
  }

  explicit TestPlug(const IPlugConfig& config = Config()) : IPlugBase(IPlugInstanceInfo{}, config) {
    // The empty plug-in of a config without parameters declares nothing.
    if (NParams() < kNParams) {
      return;
    }
    ParamAt(kSwitchOff)->DeclareSwitch("Switch Off", false);
    ParamAt(kSwitchOn)->DeclareSwitch("Switch On", true);
    ParamAt(kTime)->DeclareContinuous("Time", 10, 1, 100, 0.1, "ms");
    ParamAt(kTime)->SetCurveExponent(2);
    ParamAt(kLevel)->DeclareContinuous("Level", 0, -40, 0, 0.1, "dB");
    ParamAt(kLevel)->SetCurveExponent(2);
    ParamAt(kCount)->DeclareContinuous("Count", 3, -8, 8, 1, "");
    ParamAt(kMix)->DeclareContinuous("Mix", 0.5, 0, 1, 0.01, "");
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
  // The handler as an adapter's audio-thread call runs it.
  void NotifyOnAudioThread(int index) {
    std::scoped_lock lock(Mutex());
    const AudioCall audioCall(*this);
    NotifyParamChanged(index);
  }
  void RedrawParamControls() override {
    ++redraws;
    if (redrawThrows) {
      throw std::runtime_error("editor fault");
    }
    IPlugBase::RedrawParamControls();
  }

  std::vector<int> calls;
  std::vector<double> seen;
  int throwAt = -1;
  int outOfMemoryAt = -1;
  bool redrawThrows = false;
  int redraws = 0;
};
