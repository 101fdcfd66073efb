#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vst3host {

// What a .vstpreset file carries for one class: the states a host hands to
// the component and to the controller, and the meta information's XML.
struct VstPreset {
  std::string classId;                   // the 32-digit text of the class
  std::vector<std::uint8_t> component;   // "Comp": for IComponent::setState
  bool hasController = false;            // whether a "Cont" chunk is present
  std::vector<std::uint8_t> controller;  // "Cont": for IEditController::setState
  std::string metaInfo;                  // "Info": XML; empty when absent
};

}  // namespace vst3host
