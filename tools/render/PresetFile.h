#pragma once
#include "tools/render/ModuleIdentity.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace render {

// A .vstpreset file as fendle-render takes and writes it: the controller
// state in "Cont" (where the plug-in's settings travel), an empty component
// state and the preset's name in the meta information.
class PresetFile {
public:
  struct Loaded {
    std::vector<std::uint8_t> state;  // for IEditController::setState
    std::string name;                 // from the meta information, else the file's name
  };

  // Throws std::runtime_error("preset <path>: <reason>") for a file that is
  // no preset, is damaged, belongs to another class, or holds a controller
  // state of another size than stateSize (what the module saves).
  static Loaded Read(const std::string& path, const ModuleIdentity& module, std::size_t stateSize);
  // The same checks on bytes already in memory.
  static Loaded Parse(const std::vector<std::uint8_t>& bytes, const std::string& path, const ModuleIdentity& module,
                      std::size_t stateSize);
  // The file's bytes; an empty name becomes the file's name without extension.
  static std::vector<std::uint8_t> Compose(const std::string& path, const ModuleIdentity& module,
                                           const std::vector<std::uint8_t>& state, const std::string& name);
  // Through a temporary file renamed at the end, like the audio output.
  static void Write(const std::string& path, const ModuleIdentity& module, const std::vector<std::uint8_t>& state,
                    const std::string& name);
};

}  // namespace render
