/*
 * Turns the bytes of a preset into a controller state and a name, and back again. Reading goes
 * through Read to Parse, which holds the checks, so bytes built into the program pass the same
 * ones as a file. Writing goes from Write through Compose, which touches no file itself. Nothing
 * is kept between calls.
 */
#include "tools/render/PresetFile.h"

#include "tools/render/FilePaths.h"
#include "tools/render/WholeFile.h"
#include "tools/vst3host/PresetMetaInfo.h"
#include "tools/vst3host/VstPresetFile.h"

#include <stdexcept>

namespace render {
namespace {

// For "presets/Warm.vstpreset" this gives "Warm". Parse and Compose share it, so an unnamed preset
// gets its name by the same rule in both directions.
std::string DefaultName(const std::string& path) { return FilePaths::FileName(FilePaths::WithoutExtension(path)); }

}  // namespace

PresetFile::Loaded PresetFile::Read(const std::string& path, const ModuleIdentity& module, std::size_t stateSize) {
  return Parse(WholeFile::Read(path, "preset", "a preset"), path, module, stateSize);
}

PresetFile::Loaded PresetFile::Parse(const std::vector<std::uint8_t>& bytes, const std::string& path,
                                     const ModuleIdentity& module, std::size_t stateSize) {
  auto fail = [&](const std::string& reason) { return std::runtime_error("preset " + path + ": " + reason); };
  vst3host::VstPreset preset;
  try {
    preset = vst3host::VstPresetFile::Parse(bytes.data(), bytes.size());
  } catch (const std::runtime_error& e) {
    throw fail(e.what());
  }
  // The class is compared before the size, so a size mismatch is reported only for a preset of
  // this same plug-in.
  if (preset.classId != module.classId) {
    throw fail("it is for another plug-in (class ID " + preset.classId + ", not " + module.className + "'s " +
               module.classId + ")");
  }
  if (!preset.hasController) throw fail("it holds no controller state (no \"Cont\" chunk)");
  if (preset.controller.size() != stateSize) {
    throw fail("its controller state is " + std::to_string(preset.controller.size()) + " bytes, not the " +
               std::to_string(stateSize) + " that " + module.className + " saves");
  }
  // The state is moved out only after its size has been checked and used in the message. metaInfo
  // is a separate member, so the move leaves it intact.
  Loaded loaded{std::move(preset.controller), vst3host::PresetMetaInfo::FromXml(preset.metaInfo).name};
  if (loaded.name.empty()) loaded.name = DefaultName(path);
  return loaded;
}

std::vector<std::uint8_t> PresetFile::Compose(const std::string& path, const ModuleIdentity& module,
                                              const std::vector<std::uint8_t>& state, const std::string& name) {
  vst3host::PresetMetaInfo info;
  info.plugInName = module.className;
  info.plugInCategory = module.subCategories;
  info.name = name.empty() ? DefaultName(path) : name;
  vst3host::VstPreset preset;
  preset.classId = module.classId;
  preset.hasController = true;
  preset.controller = state;
  preset.metaInfo = info.ToXml();
  return vst3host::VstPresetFile::Compose(preset);
}

void PresetFile::Write(const std::string& path, const ModuleIdentity& module, const std::vector<std::uint8_t>& state,
                       const std::string& name) {
  const std::vector<std::uint8_t> bytes = Compose(path, module, state, name);
  // The view owns nothing, so bytes must stay alive until Replace returns.
  WholeFile::Replace(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "preset");
}

}  // namespace render
