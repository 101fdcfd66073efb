#pragma once

#include "plugin/CompressorMeter.h"
#include "plugin/CompressorParam.h"

// The compressor editor's panel, in editor pixels: its size and the place of
// every control and meter, in attachment order (drawn in this order, searched for the
// mouse from the end). The one record of where things are: the
// plug-in's editor puts its controls here, the artwork generator draws the
// captions, value windows and meter scales around them, and the window tests
// aim here.
struct EditorLayout {
  static constexpr int kWidth = 645;
  static constexpr int kHeight = 200;

  static constexpr int kKnobSize = 43;
  static constexpr int kKnobFrames = 43;
  // A knob with its value written underneath, in a strip at the bottom.
  static constexpr int kValueKnobHeight = 64;
  static constexpr int kValueStripHeight = 20;
  static constexpr int kSwitchWidth = 53;
  static constexpr int kSwitchHeight = 32;
  static constexpr int kSwitchFrames = 2;

  enum Kind {
    kValueKnob,    // a knob that shows its value and unit under its picture
    kKnob,         // a plain knob, lights from the minimum to the pointer
    kCentredKnob,  // a plain knob, lights from the top centre to the pointer
    kSwitch,
  };

  struct Box {
    int left;
    int top;
    int right;
    int bottom;
  };

  struct Control {
    Kind kind;
    int left;
    int top;
    int param;
    const char* caption;  // on the panel, under the control
    const char* unit;     // after a value knob's value; empty for none
  };

  static constexpr Control kControls[] = {
      {kValueKnob, 163, 26, CompressorParam::kAttack1, "Attack", "ms"},
      {kValueKnob, 232, 26, CompressorParam::kRelease1, "Release", "ms"},
      {kValueKnob, 301, 26, CompressorParam::kThreshold1, "Threshold", "dB"},
      {kValueKnob, 370, 26, CompressorParam::kRatio1, "Ratio", ""},
      {kKnob, 439, 26, CompressorParam::kSoftness1, "Softness", ""},
      {kValueKnob, 508, 26, CompressorParam::kMakeup1, "Makeup", "dB"},
      {kValueKnob, 163, 111, CompressorParam::kAttack2, "Attack", "ms"},
      {kValueKnob, 232, 111, CompressorParam::kRelease2, "Release", "ms"},
      {kValueKnob, 301, 111, CompressorParam::kThreshold2, "Threshold", "dB"},
      {kValueKnob, 370, 111, CompressorParam::kRatio2, "Ratio", ""},
      {kKnob, 439, 111, CompressorParam::kSoftness2, "Softness", ""},
      {kValueKnob, 508, 111, CompressorParam::kMakeup2, "Makeup", "dB"},
      {kCentredKnob, 577, 68, CompressorParam::kDryWet, "Dry/Wet", ""},
      {kSwitch, 25, 36, CompressorParam::kMiddleSide, "Middle/Side", ""},
      {kSwitch, 25, 121, CompressorParam::kLinkChannels, "Link", ""},
      {kSwitch, 94, 36, CompressorParam::kEnableChannel1, "Ch 1", ""},
      {kSwitch, 94, 121, CompressorParam::kEnableChannel2, "Ch 2", ""},
  };

  // The gain-reduction meters, after the controls, in the right column under
  // Dry/Wet: bars hanging from 0 dB at the top edge down to kMeterRangeDb at
  // the bottom, kMeterPixelsPerDb a decibel, on the panel's dark windows; the
  // scale between them every kMeterScaleStepDb, their caption under it.
  static constexpr int kMeterRangeDb = 24;
  static constexpr int kMeterPixelsPerDb = 2;
  static constexpr int kMeterScaleStepDb = 6;
  static constexpr int kMeterWidth = 8;
  static constexpr int kMeterHeight = kMeterRangeDb * kMeterPixelsPerDb;

  struct Meter {
    int meter;
    int left;
    int top;
    const char* caption;  // under the bar
  };

  static constexpr Meter kMeters[] = {
      {CompressorMeter::kReduction1, 574, 134, "1"},
      {CompressorMeter::kReduction2, 615, 134, "2"},
  };
  static constexpr const char* kMetersCaption = "GR";

  static constexpr Box Bounds(const Meter& m) { return {m.left, m.top, m.left + kMeterWidth, m.top + kMeterHeight}; }

  // The control's whole rectangle: its picture, and a value knob's strip.
  static constexpr Box Bounds(const Control& c) {
    if (c.kind == kSwitch) return {c.left, c.top, c.left + kSwitchWidth, c.top + kSwitchHeight};
    const int height = c.kind == kValueKnob ? kValueKnobHeight : kKnobSize;
    return {c.left, c.top, c.left + kKnobSize, c.top + height};
  }

  // Where a value knob writes its value.
  static constexpr Box ValueStrip(const Control& c) {
    const Box b = Bounds(c);
    return {b.left, b.bottom - kValueStripHeight, b.right, b.bottom};
  }

  // The control of a parameter; every parameter has one.
  static constexpr const Control& Of(int param) {
    for (const Control& c : kControls) {
      if (c.param == param) return c;
    }
    return kControls[0];
  }
};
