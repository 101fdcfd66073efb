#include "plugin/CompressorEditor.h"

#include "graphics/IGraphics.h"
#include "graphics/IKnobMultiControl.h"
#include "graphics/ISwitchControl.h"
#include "graphics/MakePlatformGraphics.h"
#include "plugin/FendleStereoCompressor.h"
#include "plugin/IKnobMultiControlText.h"

#include <memory>

namespace {

enum ControlKind { kTextKnob, kKnob, kDryWetKnob, kSwitch };

struct ControlPlace {
  ControlKind kind;
  IRECT rect;  // only the top-left corner counts for knobs and switches
  int param;
  const char* unit;
};

using P = FendleStereoCompressor;

// In attachment order: drawn in this order, searched for the mouse from the end.
constexpr ControlPlace kControls[] = {
    {kTextKnob, {163, 26, 206, 90}, P::kAttack1, "ms"},      {kTextKnob, {232, 26, 275, 90}, P::kRelease1, "ms"},
    {kTextKnob, {301, 26, 344, 90}, P::kThreshold1, "dB"},   {kTextKnob, {370, 26, 413, 90}, P::kRatio1, ""},
    {kKnob, {439, 26, 0, 0}, P::kSoftness1, nullptr},        {kTextKnob, {508, 26, 551, 90}, P::kMakeup1, "dB"},
    {kTextKnob, {163, 111, 206, 175}, P::kAttack2, "ms"},    {kTextKnob, {232, 111, 275, 175}, P::kRelease2, "ms"},
    {kTextKnob, {301, 111, 344, 175}, P::kThreshold2, "dB"}, {kTextKnob, {370, 111, 413, 175}, P::kRatio2, ""},
    {kKnob, {439, 111, 0, 0}, P::kSoftness2, nullptr},       {kTextKnob, {508, 111, 551, 175}, P::kMakeup2, "dB"},
    {kDryWetKnob, {577, 68, 0, 0}, P::kDryWet, nullptr},     {kSwitch, {25, 36, 0, 0}, P::kMiddleSide, nullptr},
    {kSwitch, {25, 121, 0, 0}, P::kLinkChannels, nullptr},   {kSwitch, {94, 36, 0, 0}, P::kEnableChannel1, nullptr},
    {kSwitch, {94, 121, 0, 0}, P::kEnableChannel2, nullptr},
};

}  // namespace

IGraphics* CompressorEditor::Build(IEditorDelegate& plug, IControl* (&channel2Controls)[kNumChannel2Controls]) {
  std::unique_ptr<IGraphics> graphics(MakePlatformGraphics(plug, kWidth, kHeight, kFps));
  graphics->AttachBackground(graphics->LoadBitmap(kBackgroundId, 1));
  const IBitmap knob = graphics->LoadBitmap(kKnobId, kKnobFrames);
  const IBitmap dryWetKnob = graphics->LoadBitmap(kCentredKnobId, kKnobFrames);
  const IBitmap switchBitmap = graphics->LoadBitmap(kSwitchId, 2);
  IText text(10, IColor(255, 0, 0, 0), "Verdana", IText::kStyleBold, IText::kAlignCenter, 0, IText::kQualityDefault);
  text.mTextEntryBGColor = IColor(255, 255, 255, 255);
  text.mTextEntryFGColor = IColor(255, 0, 0, 0);

  for (const ControlPlace& c : kControls) {
    IControl* control = nullptr;
    switch (c.kind) {
      case kTextKnob: control = new IKnobMultiControlText(&plug, c.rect, c.param, &knob, &text, c.unit); break;
      case kKnob: control = new IKnobMultiControl(&plug, c.rect.L, c.rect.T, c.param, knob); break;
      case kDryWetKnob: control = new IKnobMultiControl(&plug, c.rect.L, c.rect.T, c.param, dryWetKnob); break;
      case kSwitch: control = new ISwitchControl(&plug, c.rect.L, c.rect.T, c.param, switchBitmap); break;
    }
    graphics->AddControl(control);
    if (c.param >= P::kAttack2 && c.param <= P::kMakeup2) {
      channel2Controls[c.param - P::kAttack2] = control;
    }
  }
  return graphics.release();
}
