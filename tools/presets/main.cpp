// fendle-factory-presets: writes the factory presets as the .vstpreset files
// that VST3 hosts list, one per preset, named after it.
//   fendle-factory-presets OUTDIR   the files, into OUTDIR
//   fendle-factory-presets --folder the folder under a preset root that
//                                   hosts look in (vendor/plug-in)
#include "plugin/FactoryPresets.h"
#include "plugin/PluginIdentity.h"
#include "tools/vst3host/PresetMetaInfo.h"
#include "tools/vst3host/VstPresetFile.h"
#include "vst3/Types.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The controller state the plug-in saves for these values: each plain value
// as a little-endian double in parameter order, then the bypass word (off).
std::vector<std::uint8_t> StateOf(const FactoryPreset& preset) {
  std::vector<std::uint8_t> state;
  for (const double value : preset.values) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) state.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  state.insert(state.end(), 4, 0);
  return state;
}

std::string ClassIdText() {
  const auto& w = PluginIdentity::kClassIdWords;
  return vst3::uidText(vst3::makeUid(w[0], w[1], w[2], w[3]).bytes).c_str();
}

std::vector<std::uint8_t> FileOf(const FactoryPreset& factory) {
  vst3host::PresetMetaInfo info;
  info.plugInName = PluginIdentity::kEffectName;
  info.plugInCategory = PluginIdentity::kSubCategories;
  info.name = factory.name;
  info.instrument = factory.category;
  info.character = factory.character;
  vst3host::VstPreset preset;
  preset.classId = ClassIdText();
  preset.hasController = true;
  preset.controller = StateOf(factory);
  preset.metaInfo = info.ToXml();
  return vst3host::VstPresetFile::Compose(preset);
}

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fendle-factory-presets OUTDIR | --folder\n";
    return 2;
  }
  const std::string arg = argv[1];
  if (arg == "--folder") {
    std::cout << PluginIdentity::kVendorName << '/' << PluginIdentity::kEffectName;
    return 0;
  }
  try {
    for (const FactoryPreset& preset : kFactoryPresets) Write(arg + "/" + preset.name + ".vstpreset", FileOf(preset));
  } catch (const std::exception& e) {
    std::cerr << "fendle-factory-presets: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
