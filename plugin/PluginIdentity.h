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
  // The class identifier as its four 32-bit words: two fixed words, then the
  // manufacturer and plug-in codes. Hosts write it as these words in hex,
  // F2AEE70D00DE4F4E516F72766B6F6F32, on every platform; its 16 bytes in
  // memory follow the platform's identifier layout (on Windows 0D E7 AE F2
  // DE 00 4E 4F, then "Qorv" and "koo2").
  static constexpr std::uint32_t kClassIdWords[4] = {
      0xF2AEE70D, 0x00DE4F4E, static_cast<std::uint32_t>(kManufacturerId), static_cast<std::uint32_t>(kUniqueId)};
  // The LV2 plug-in's URI, under the vendor's URL; LV2 sessions store it.
  static constexpr const char* kLv2Uri = "https://fendle.example/lv2/FendleStereoCompressor";
};
