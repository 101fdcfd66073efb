#pragma once

// The class identifier under which hosts and projects store the compressor:
// its 16 bytes in memory order (fixed bytes, then "Qorv" and "koo2"), and the
// 32 hex digits that hosts such as Ardour write for it in caches and session
// files. A changed identifier loses every saved project.
inline constexpr unsigned char kGoldenClassId[16] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F,
                                                     'Q',  'o',  'r',  'v',  'k',  'o',  'o',  '2'};
inline constexpr const char* kGoldenClassIdHex = "0DE7AEF2DE004E4F516F72766B6F6F32";

// The two spellings are of one identifier.
constexpr bool GoldenClassIdSpellingsAgree() {
  constexpr const char* kDigits = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    if (kGoldenClassIdHex[2 * i] != kDigits[kGoldenClassId[i] >> 4] ||
        kGoldenClassIdHex[2 * i + 1] != kDigits[kGoldenClassId[i] & 0xF]) {
      return false;
    }
  }
  return kGoldenClassIdHex[32] == '\0';
}
static_assert(GoldenClassIdSpellingsAgree());
