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

// How the four words lie in memory. Both layouts are spelt out on every
// platform, so that one platform's code can write or check the other's bytes.
enum class UidLayout { kCom, kBigEndian };
inline constexpr UidLayout kPlatformUidLayout = FENDLE_VST3_COM_COMPATIBLE ? UidLayout::kCom : UidLayout::kBigEndian;

// Where the byte of each significance lands: byte i of the identifier is
// bits kShift[i] of word i / 4. COM keeps the first word and both halves of
// the second little-endian.
constexpr int uidByteShift(UidLayout layout, int i) {
  constexpr int kCom[16] = {0, 8, 16, 24, 16, 24, 0, 8, 24, 16, 8, 0, 24, 16, 8, 0};
  constexpr int kBig[16] = {24, 16, 8, 0, 24, 16, 8, 0, 24, 16, 8, 0, 24, 16, 8, 0};
  return layout == UidLayout::kCom ? kCom[i] : kBig[i];
}

constexpr Uid makeUid(uint32 w1, uint32 w2, uint32 w3, uint32 w4, UidLayout layout = kPlatformUidLayout) {
  const uint32 words[4] = {w1, w2, w3, w4};
  Uid uid{};
  for (int i = 0; i < 16; ++i) {
    uid.bytes[i] = static_cast<int8>((words[i / 4] >> uidByteShift(layout, i)) & 0xFFu);
  }
  return uid;
}

// The 32-digit text hosts write for an identifier in projects, preset files
// and module information: its four words in upper-case hex, the same text on
// every platform for the same words. NUL-terminated.
struct UidText {
  char digits[33];

  const char* c_str() const { return digits; }
};

constexpr UidText uidText(const int8* bytes, UidLayout layout = kPlatformUidLayout) {
  uint32 words[4] = {};
  for (int i = 0; i < 16; ++i) {
    words[i / 4] |= uint32{static_cast<uint8>(bytes[i])} << uidByteShift(layout, i);
  }
  constexpr const char* kDigits = "0123456789ABCDEF";
  UidText text{};
  for (int i = 0; i < 32; ++i) text.digits[i] = kDigits[(words[i / 8] >> (28 - 4 * (i % 8))) & 0xFu];
  text.digits[32] = '\0';
  return text;
}

static_assert(sizeof(TBool) == 1 && sizeof(char16) == 2 && sizeof(TUID) == 16);
static_assert(sizeof(String128) == 256);
static_assert(sizeof(Uid) == 16 && alignof(Uid) == 1);
static_assert(sizeof(TPtrInt) == sizeof(void*));

}  // namespace vst3
