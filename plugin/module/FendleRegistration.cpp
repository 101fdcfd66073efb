// The compressor's registration: the record the module's factory offers and
// the function that creates an instance.
#include "adapters/vst3/PluginRegistration.h"
#include "plugin/FendleStereoCompressor.h"
#include "plugin/PluginIdentity.h"

namespace {

// Called by the factory with the module's creation mutex held.
IPlugVST3* CreateFendleStereoCompressor(const IPlugInstanceInfo& info) { return new FendleStereoCompressor(info); }

const PluginRegistration kRegistration = {
    {PluginIdentity::kClassId[0], PluginIdentity::kClassId[1], PluginIdentity::kClassId[2], PluginIdentity::kClassId[3],
     PluginIdentity::kClassId[4], PluginIdentity::kClassId[5], PluginIdentity::kClassId[6], PluginIdentity::kClassId[7],
     PluginIdentity::kClassId[8], PluginIdentity::kClassId[9], PluginIdentity::kClassId[10],
     PluginIdentity::kClassId[11], PluginIdentity::kClassId[12], PluginIdentity::kClassId[13],
     PluginIdentity::kClassId[14], PluginIdentity::kClassId[15]},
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

}  // namespace

const PluginRegistration& ModuleRegistration() { return kRegistration; }
