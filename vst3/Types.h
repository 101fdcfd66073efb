#pragma once
#include "vst3/Platform.h"

#include <cstdint>
#include <cstring>

namespace vst3 {

using int8 = char;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using TBool = uint8;
using tresult = int32;
using TSize = int64;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using FIDString = const char8*;
using CString = const char8*;
using AttrID = const char8*;
using TPtrInt = std::uintptr_t;
using CtrlNumber = int16;
using ColorSpec = uint32;
using Speaker = uint64;
using TUID = int8[16];

using String128 = char16[128];
using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using Sample32 = float;
using Sample64 = double;
using TSamples = int64;
using SpeakerArrangement = uint64;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using ProgramListID = int32;
using KnobMode = int32;
using UCoord = int32;

// Result codes: the Windows build speaks HRESULT values.
#if FENDLE_VST3_COM_COMPATIBLE
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
inline constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
inline constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;
#endif

// A 16-byte interface or class identifier in memory order. Declared as four
// 32-bit words; the first two words are stored little-endian on Windows
// (COM GUID layout) and big-endian everywhere else.
struct Uid {
  int8 bytes[16];

  const int8* data() const { return bytes; }
  bool matches(const void* other) const { return other && std::memcmp(bytes, other, 16) == 0; }
};

constexpr Uid makeUid(uint32 w1, uint32 w2, uint32 w3, uint32 w4) {
  auto byte = [](uint32 word, int shift) { return static_cast<int8>((word >> shift) & 0xFFu); };
#if FENDLE_VST3_COM_COMPATIBLE
  return Uid{{byte(w1, 0), byte(w1, 8), byte(w1, 16), byte(w1, 24), byte(w2, 16), byte(w2, 24), byte(w2, 0),
              byte(w2, 8), byte(w3, 24), byte(w3, 16), byte(w3, 8), byte(w3, 0), byte(w4, 24), byte(w4, 16),
              byte(w4, 8), byte(w4, 0)}};
#else
  return Uid{{byte(w1, 24), byte(w1, 16), byte(w1, 8), byte(w1, 0), byte(w2, 24), byte(w2, 16), byte(w2, 8),
              byte(w2, 0), byte(w3, 24), byte(w3, 16), byte(w3, 8), byte(w3, 0), byte(w4, 24), byte(w4, 16),
              byte(w4, 8), byte(w4, 0)}};
#endif
}

static_assert(sizeof(TBool) == 1 && sizeof(char16) == 2 && sizeof(TUID) == 16);
static_assert(sizeof(String128) == 256);
static_assert(sizeof(Uid) == 16 && alignof(Uid) == 1);
static_assert(sizeof(TPtrInt) == sizeof(void*));

}  // namespace vst3
