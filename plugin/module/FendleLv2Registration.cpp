// The compressor's LV2 registration: what the bundle's Turtle and entry point
// say about it, and the function that creates an instance.
#include "adapters/lv2/Lv2Module.h"
#include "adapters/lv2/Lv2Registration.h"
#include "plugin/FactoryPresets.h"
#include "plugin/FendleStereoCompressor.h"
#include "plugin/PluginIdentity.h"

#include <array>
#include <iterator>
#include <utility>

namespace {

using C = FendleStereoCompressor;

// Called by the entry point with its creation mutex held.
IPlugLV2* CreateFendleStereoCompressor(const IPlugInstanceInfo& info) { return new FendleStereoCompressor(info); }

// What the unit labels leave unsaid: the make-up gains are decibels, the
// ratios a ratio, dry/wet a proportion; softness is an exponent, unitless.
constexpr Lv2Unit kUnits[C::kNumParams] = {
    Lv2Unit::kNone,      Lv2Unit::kNone,  Lv2Unit::kNone, Lv2Unit::kNone,     Lv2Unit::kFromLabel,  Lv2Unit::kFromLabel,
    Lv2Unit::kFromLabel, Lv2Unit::kRatio, Lv2Unit::kNone, Lv2Unit::kDecibels, Lv2Unit::kFromLabel,  Lv2Unit::kFromLabel,
    Lv2Unit::kFromLabel, Lv2Unit::kRatio, Lv2Unit::kNone, Lv2Unit::kDecibels, Lv2Unit::kCoefficient};
static_assert(C::kRatio1 == 7 && C::kMakeup1 == 9 && C::kRatio2 == 13 && C::kMakeup2 == 15 && C::kDryWet == 16,
              "the units follow the parameter table");

static_assert(FactoryPreset::kNumValues == C::kNumParams, "a preset holds every parameter");

template <std::size_t... I>
constexpr std::array<Lv2Preset, sizeof...(I)> LvPresets(std::index_sequence<I...>) {
  return {Lv2Preset{kFactoryPresets[I].name, kFactoryPresets[I].purpose, kFactoryPresets[I].values.data()}...};
}
constexpr auto kPresets = LvPresets(std::make_index_sequence<std::size(kFactoryPresets)>());

const Lv2Registration kRegistration = {
    PluginIdentity::kLv2Uri,
    PluginIdentity::kEffectName,
    "lv2:CompressorPlugin",
    PluginIdentity::kVendorName,
    PluginIdentity::kVendorUrl,
    PluginIdentity::kVendorEmail,
    0,
    0,
    "FendleStereoCompressor.so",
    "FendleStereoCompressorUI.so",
    kUnits,
    static_cast<int>(kPresets.size()),
    kPresets.data(),
    &CreateFendleStereoCompressor,
};

// The bundle's binaries have the plug-in from the moment they are loaded,
// before a host can ask for a descriptor.
[[maybe_unused]] const bool kRegistered = Lv2Module::Register(kRegistration);

}  // namespace
