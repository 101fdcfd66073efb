#pragma once

#include "host/IPlugBase.h"

// The VST3 single-component adapter: one object is component, processor,
// controller and unit info for the host.
class IPlugVST3 : public IPlugBase {
public:
  IPlugVST3(const IPlugInstanceInfo& info, const IPlugConfig& config);
  ~IPlugVST3() override;
};
