#pragma once
#include "vst3/FUnknown.h"

namespace vst3 {

// Offered by the context a host passes to initialize.
class IHostApplication : public FUnknown {
public:
  virtual tresult PLUGIN_API getName(String128 name) = 0;
  // For a message pass the IMessage IID as both cid and iid; the same for an
  // attribute list.
  virtual tresult PLUGIN_API createInstance(TUID cid, TUID iid, void** obj) = 0;

  static constexpr Uid iid = makeUid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

protected:
  ~IHostApplication() = default;
};

}  // namespace vst3
