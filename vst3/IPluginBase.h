#pragma once
#include "vst3/FUnknown.h"

namespace vst3 {

// The first two calls every plug-in object receives after creation and before
// its last release. The context should offer IHostApplication.
class IPluginBase : public FUnknown {
public:
  virtual tresult PLUGIN_API initialize(FUnknown* context) = 0;
  virtual tresult PLUGIN_API terminate() = 0;

  static constexpr Uid iid = makeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

protected:
  ~IPluginBase() = default;
};

}  // namespace vst3
