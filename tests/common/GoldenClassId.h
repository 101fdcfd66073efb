#pragma once

// The class identifier under which hosts and projects store the compressor.
// Hosts write it as 32 hex digits in caches, sessions and preset files, the
// same text on every platform; its 16 bytes in memory differ: Windows reads
// them in the COM GUID layout (first word and both halves of the second
// little-endian), every other platform as four big-endian words. A changed
// identifier loses every saved project.
inline constexpr const char* kGoldenClassIdHex = "F2AEE70D00DE4F4E516F72766B6F6F32";
inline constexpr unsigned char kGoldenClassIdWindows[16] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F,
                                                            'Q',  'o',  'r',  'v',  'k',  'o',  'o',  '2'};
inline constexpr unsigned char kGoldenClassIdBigEndian[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                                              'Q',  'o',  'r',  'v',  'k',  'o',  'o',  '2'};
// The bytes a module built for this platform registers.
#if defined(_WIN32)
inline constexpr const unsigned char (&kGoldenClassId)[16] = kGoldenClassIdWindows;
#else
inline constexpr const unsigned char (&kGoldenClassId)[16] = kGoldenClassIdBigEndian;
#endif

// The spellings are of one identifier: the text's digit pairs, taken in the
// order each layout stores them, are the bytes.
constexpr bool GoldenClassIdSpellsAs(const unsigned char (&bytes)[16], const int (&digitPairOfByte)[16]) {
  constexpr const char* kDigits = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    const int pair = digitPairOfByte[i];
    if (kGoldenClassIdHex[2 * pair] != kDigits[bytes[i] >> 4] ||
        kGoldenClassIdHex[2 * pair + 1] != kDigits[bytes[i] & 0xF]) {
      return false;
    }
  }
  return kGoldenClassIdHex[32] == '\0';
}
static_assert(GoldenClassIdSpellsAs(kGoldenClassIdWindows, {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15}));
static_assert(GoldenClassIdSpellsAs(kGoldenClassIdBigEndian, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
