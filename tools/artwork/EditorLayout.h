#pragma once

// Where the editor puts its controls, in editor pixels. The panel's captions
// and value windows are drawn around these places, and the preview puts the
// knob and switch images on them.
namespace artwork::layout {

constexpr int kWidth = 645;
constexpr int kHeight = 200;
constexpr int kKnobSize = 43;
constexpr int kValueKnobHeight = 64;  // a knob with its value text underneath
constexpr int kValueStripHeight = 20;
constexpr int kSwitchWidth = 53;
constexpr int kSwitchHeight = 32;
constexpr int kKnobFrames = 43;

struct KnobPlace {
  int left;
  int top;
  bool showsValue;  // the editor writes the value into the bottom strip
  const char* caption;
  bool bipolar;
};

struct SwitchPlace {
  int left;
  int top;
  const char* caption;
};

constexpr KnobPlace kKnobs[] = {
    {163, 26, true, "Attack", false},  {232, 26, true, "Release", false},    {301, 26, true, "Threshold", false},
    {370, 26, true, "Ratio", false},   {439, 26, false, "Softness", false},  {508, 26, true, "Makeup", false},
    {163, 111, true, "Attack", false}, {232, 111, true, "Release", false},   {301, 111, true, "Threshold", false},
    {370, 111, true, "Ratio", false},  {439, 111, false, "Softness", false}, {508, 111, true, "Makeup", false},
    {577, 68, false, "Dry/Wet", true},
};

constexpr SwitchPlace kSwitches[] = {
    {25, 36, "Middle/Side"},
    {25, 121, "Link"},
    {94, 36, "Ch 1"},
    {94, 121, "Ch 2"},
};

}  // namespace artwork::layout
