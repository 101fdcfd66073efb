// Any bytes as a .vstpreset file, through the host side's reader and
// fendle-render's checks. A file may be refused (std::runtime_error with its
// reason); anything else escaping, a crash, a read outside the bytes, or a
// preset that does not survive being written and read again is a finding.
#include "fuzz/FuzzCheck.h"
#include "tools/render/ModuleIdentity.h"
#include "tools/render/PresetFile.h"
#include "tools/vst3host/PresetMetaInfo.h"
#include "tools/vst3host/VstPresetFile.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

void RoundTrip(const vst3host::VstPreset& preset) {
  const std::vector<std::uint8_t> bytes = vst3host::VstPresetFile::Compose(preset);
  const vst3host::VstPreset again = vst3host::VstPresetFile::Parse(bytes.data(), bytes.size());
  FUZZ_CHECK(again.classId == preset.classId);
  FUZZ_CHECK(again.component == preset.component);
  FUZZ_CHECK(again.hasController == preset.hasController && again.controller == preset.controller);
  FUZZ_CHECK(again.metaInfo == preset.metaInfo);

  vst3host::PresetMetaInfo info = vst3host::PresetMetaInfo::FromXml(preset.metaInfo);
  const vst3host::PresetMetaInfo back = vst3host::PresetMetaInfo::FromXml(info.ToXml());
  FUZZ_CHECK(back.name == info.name && back.plugInName == info.plugInName &&
             back.plugInCategory == info.plugInCategory && back.instrument == info.instrument &&
             back.character == info.character);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Exactly the input's bytes, so that the sanitizer sees any read past them.
  const std::vector<std::uint8_t> bytes(data, data + size);
  try {
    RoundTrip(vst3host::VstPresetFile::Parse(bytes.data(), bytes.size()));
  } catch (const std::runtime_error&) {
  }

  render::ModuleIdentity module;
  module.className = "FendleStereoCompressor";
  module.classId = "F2AEE70D00DE4F4E516F72766B6F6F32";
  try {
    const render::PresetFile::Loaded loaded = render::PresetFile::Parse(bytes, "fuzz.vstpreset", module, 140);
    FUZZ_CHECK(loaded.state.size() == 140 && !loaded.name.empty());
  } catch (const std::runtime_error&) {
  }
  return 0;
}
