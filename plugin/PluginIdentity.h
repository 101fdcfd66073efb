#pragma once

#include <cstdint>

// The names and codes under which the compressor registers with hosts and
// presents itself to the framework. Changing any code or the class identifier
// breaks every project that stored the plug-in.
struct PluginIdentity {
  static constexpr int kNumParams = 17;
  static constexpr const char* kChannelIO = "2-2";
  static constexpr int kNumPresets = 1;
  static constexpr const char* kEffectName = "FendleStereoCompressor";
  static constexpr const char* kProductName = "";
  static constexpr const char* kVendorName = "Fendle Audio";
  static constexpr const char* kVendorUrl = "https://fendle.example";
  static constexpr const char* kVendorEmail = "support@fendle.example";
  // 0xMMMMmmpp: 1.0.0.
  static constexpr int kVersion = 0x00010000;
  static constexpr const char* kVersionString = "1.0.0";
  // Four characters, the first in the most significant byte: "koo2", "Qorv".
  static constexpr std::int32_t kUniqueId = 0x6B6F6F32;
  static constexpr std::int32_t kManufacturerId = 0x516F7276;
  static constexpr int kLatency = 0;
  static constexpr bool kDoesMidi = false;
  static constexpr bool kHasSideChain = false;
  static constexpr bool kIsInstrument = false;

  static constexpr const char* kCategory = "Audio Module Class";
  static constexpr const char* kSubCategories = "Fx|Dynamics";
  static constexpr const char* kSdkVersion = "VST 3.6.0";
  // Bytes in memory order: a fixed prefix, then the manufacturer and plug-in codes.
  static constexpr std::uint8_t kClassId[16] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F,
                                                'Q',  'o',  'r',  'v',  'k',  'o',  'o',  '2'};
};
