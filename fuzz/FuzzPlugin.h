#pragma once
#include "tools/vst3host/HostApplication.h"
#include "tools/vst3host/InterfacePtr.h"
#include "vst3/IAudioProcessor.h"
#include "vst3/IComponent.h"
#include "vst3/IEditController.h"

#include <cstdint>
#include <vector>

namespace fuzz {

// One instance of the compressor, made through the module's own
// GetPluginFactory linked into the fuzzer and initialised as a host does.
class FuzzPlugin {
public:
  // Each fuzzing process reuses one instance, brought back by Reset before
  // every input: building one (its gain tables above all) costs far more
  // than most inputs.
  static FuzzPlugin& Shared();

  FuzzPlugin();
  ~FuzzPlugin();
  FuzzPlugin(const FuzzPlugin&) = delete;
  FuzzPlugin& operator=(const FuzzPlugin&) = delete;

  vst3::IComponent& Component() const { return *mComponent.Get(); }
  vst3::IAudioProcessor& Processor() const { return *mProcessor.Get(); }
  vst3::IEditController& Controller() const { return *mController.Get(); }
  // The host's parameter list as the controller reported it after initialize.
  const std::vector<vst3::ParameterInfo>& Parameters() const { return mParameters; }

  // Every parameter the host sees has a finite normalised value in [0, 1]
  // and a finite plain value within its range.
  void CheckParameters() const;
  // getState gives the fixed 140-byte layout of finite values within range
  // and a bypass word of 0 or 1; the bytes are returned.
  std::vector<std::uint8_t> CheckedState() const;
  // Processing off, inactive, the default state restored and a set-up at
  // kBaseRate, 32-bit, blocks up to kBaseBlock. A rate no input sets up
  // directly, so that the first set-up an input makes starts every filter
  // afresh.
  // Without fresh filters only the settings and the activation go back;
  // what the filters remember of earlier audio stays.
  void Reset(bool freshFilters = true);
  static constexpr vst3::int32 kBaseBlock = 512;
  static constexpr double kBaseRate = 22051.0;

  // Stereo buses, then set-up, activation and processing on; false when the
  // plug-in refused one of them.
  bool Start(vst3::int32 sampleSize, vst3::int32 maxBlock, double rate) const;

private:
  vst3host::HostApplication mContext{"fendle fuzz"};
  vst3host::InterfacePtr<vst3::IComponent> mComponent;
  vst3host::InterfacePtr<vst3::IAudioProcessor> mProcessor;
  vst3host::InterfacePtr<vst3::IEditController> mController;
  std::vector<vst3::ParameterInfo> mParameters;
  std::vector<std::uint8_t> mDefaultState;
};

}  // namespace fuzz
