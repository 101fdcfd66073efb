#pragma once
#include <string>

namespace vst3host {

// The meta information of a preset file ("Info"), in the XML form hosts
// commonly write: one Attr element per key. Empty fields are left out.
struct PresetMetaInfo {
  std::string plugInName;      // PlugInName: the class's name
  std::string plugInCategory;  // PlugInCategory: its sub-categories, e.g. Fx|Dynamics
  std::string name;            // Name: the preset's own name
  std::string instrument;      // MusicalInstrument: the material it is made for
  std::string character;       // MusicalCharacter: the sound, in a word

  std::string ToXml() const;
  // Reads the attributes it knows and ignores the rest; text that is not
  // this form gives empty fields, never an error.
  static PresetMetaInfo FromXml(const std::string& xml);
};

}  // namespace vst3host
