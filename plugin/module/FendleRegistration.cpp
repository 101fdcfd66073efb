// The compressor's registration: the record the module's factory offers and
// the function that creates an instance.
#include "adapters/vst3/PluginFactory.h"
#include "adapters/vst3/PluginRegistration.h"
#include "adapters/vst3/PluginState.h"
#include "plugin/FendleStereoCompressor.h"
#include "plugin/PluginIdentity.h"
#include "vst3/Types.h"

#include <cstdint>

namespace {

// Hosts keep the state in their projects as exactly these bytes: a change to
// the parameter count breaks every project saved before it.
static_assert(PluginState::ChunkBytes(FendleStereoCompressor::kNumParams) == 140,
              "the state chunk is 17 values of 8 bytes and a 4-byte bypass word");

// Called by the factory with the module's creation mutex held.
IPlugVST3* CreateFendleStereoCompressor(const IPlugInstanceInfo& info) { return new FendleStereoCompressor(info); }

constexpr vst3::Uid kClassId = vst3::makeUid(PluginIdentity::kClassIdWords[0], PluginIdentity::kClassIdWords[1],
                                             PluginIdentity::kClassIdWords[2], PluginIdentity::kClassIdWords[3]);

constexpr std::uint8_t ClassIdByte(int i) { return static_cast<std::uint8_t>(kClassId.bytes[i]); }

const PluginRegistration kRegistration = {
    {ClassIdByte(0), ClassIdByte(1), ClassIdByte(2), ClassIdByte(3), ClassIdByte(4), ClassIdByte(5), ClassIdByte(6),
     ClassIdByte(7), ClassIdByte(8), ClassIdByte(9), ClassIdByte(10), ClassIdByte(11), ClassIdByte(12), ClassIdByte(13),
     ClassIdByte(14), ClassIdByte(15)},
    PluginIdentity::kEffectName,
    PluginIdentity::kCategory,
    PluginIdentity::kSubCategories,
    "",  // the class carries no vendor of its own; hosts read the factory's
    PluginIdentity::kVersionString,
    PluginIdentity::kSdkVersion,
    PluginIdentity::kVendorName,
    PluginIdentity::kVendorUrl,
    PluginIdentity::kVendorEmail,
    &CreateFendleStereoCompressor,
};

// The factory has the class from the moment the module is loaded, before a
// host can ask for the factory.
[[maybe_unused]] const bool kRegistered = PluginFactory::Register(kRegistration);

}  // namespace
