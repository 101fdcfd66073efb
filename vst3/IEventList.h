#pragma once
#include "vst3/FUnknown.h"

#include <cstddef>

namespace vst3 {

// A note or data event. An effect without event buses only needs its size
// right; the payload is kept opaque. On 32-bit Windows the payload's records
// are packed to 4 bytes, which moves it from offset 24 to 20.
struct Event {
  enum EventFlags : uint16 { kIsLive = 1 << 0, kUserReserved1 = 1 << 14, kUserReserved2 = 1 << 15 };

  int32 busIndex;
  int32 sampleOffset;
  double ppqPosition;
  uint16 flags;
  uint16 type;
  union Payload {
    uint8 bytes[20];
    int32 alignment4;
#if !FENDLE_VST3_W32
    double alignment8;
#endif
  } payload;
};

class IEventList : public FUnknown {
public:
  virtual int32 PLUGIN_API getEventCount() = 0;
  virtual tresult PLUGIN_API getEvent(int32 index, Event& e) = 0;
  virtual tresult PLUGIN_API addEvent(Event& e) = 0;

  static constexpr Uid iid = makeUid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);

protected:
  ~IEventList() = default;
};

#if FENDLE_VST3_W32
static_assert(sizeof(Event) == 40 && offsetof(Event, payload) == 20);
#else
static_assert(sizeof(Event) == 48 && offsetof(Event, payload) == 24);
#endif
static_assert(offsetof(Event, ppqPosition) == 8 && offsetof(Event, flags) == 16 && offsetof(Event, type) == 18);

}  // namespace vst3
