#pragma once
#include "vst3/Types.h"

namespace vst3 {

// Interfaces are plain structs of pure virtual methods in vtable order. They
// have no virtual destructor (it would add vtable slots); the protected one
// only keeps them from being deleted through an interface pointer.
class FUnknown {
public:
  virtual tresult PLUGIN_API queryInterface(const TUID iid, void** obj) = 0;
  virtual uint32 PLUGIN_API addRef() = 0;
  virtual uint32 PLUGIN_API release() = 0;

  static constexpr Uid iid = makeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

protected:
  ~FUnknown() = default;
};

}  // namespace vst3
