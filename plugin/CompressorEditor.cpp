/*
 * Builds the whole editor from the tables in EditorLayout: background first, then the controls,
 * then the meters. Each image is loaded once and shared by the controls that show it. Table order
 * is attachment order, so moving a row in kControls or kMeters also changes drawing and mouse
 * search. Channel 2's controls are handed back through channel2Controls as well, so the caller can
 * reach them after the build.
 */
#include "plugin/CompressorEditor.h"

#include "framework/IEditorDelegate.h"
#include "graphics/IGraphics.h"
#include "graphics/IKnobMultiControl.h"
#include "graphics/ISwitchControl.h"
#include "graphics/MakePlatformGraphics.h"
#include "plugin/EditorLayout.h"
#include "plugin/IKnobMultiControlText.h"
#include "plugin/IReductionMeterControl.h"

#include <memory>

namespace {

using L = EditorLayout;

IRECT Rect(const L::Box& b) { return IRECT(b.left, b.top, b.right, b.bottom); }

}  // namespace

IGraphics* CompressorEditor::Build(IEditorDelegate& plug, const IPngResources& images,
                                   PluginMeter* const (&reductions)[CompressorMeter::kNumMeters],
                                   IControl* (&channel2Controls)[kNumChannel2Controls]) {
  // Held by a unique_ptr until the end, so an exception while loading images or creating controls
  // does not leak the editor.
  std::unique_ptr<IGraphics> graphics(MakePlatformGraphics(plug, L::kWidth, L::kHeight, kFps));
  graphics->AttachBackground(graphics->LoadBitmap(images, kBackgroundId, 1));
  const IBitmap knob = graphics->LoadBitmap(images, kKnobId, L::kKnobFrames);
  const IBitmap dryWetKnob = graphics->LoadBitmap(images, kCentredKnobId, L::kKnobFrames);
  const IBitmap switchBitmap = graphics->LoadBitmap(images, kSwitchId, L::kSwitchFrames);
  IText text(10, IColor(255, 0, 0, 0), "Verdana", IText::kStyleBold, IText::kAlignCenter, 0, IText::kQualityDefault);
  text.mTextEntryBGColor = IColor(255, 255, 255, 255);
  text.mTextEntryFGColor = IColor(255, 0, 0, 0);

  for (const L::Control& c : L::kControls) {
    IControl* control = nullptr;
    switch (c.kind) {
      case L::kValueKnob:
        // A value knob needs its full rectangle, since the strip for its text lies below the
        // picture; the other kinds are given only their top-left corner.
        control = new IKnobMultiControlText(&plug, Rect(L::Bounds(c)), c.param, &knob, &text, c.unit);
        break;
      case L::kKnob: control = new IKnobMultiControl(&plug, c.left, c.top, c.param, knob); break;
      case L::kCentredKnob: control = new IKnobMultiControl(&plug, c.left, c.top, c.param, dryWetKnob); break;
      case L::kSwitch: control = new ISwitchControl(&plug, c.left, c.top, c.param, switchBitmap); break;
    }
    // Switches are left out because they treat a double click as another click.
    if (c.kind != L::kSwitch && c.param >= 0) {
      // A double-click on a knob sets the default back. The editor is built
      // while the parameters still hold the defaults they were declared with.
      control->SetDefaultValue(plug.GetParamNormalized(c.param));
    }
    graphics->AddControl(control);
    if (c.param >= CompressorParam::kAttack2 && c.param <= CompressorParam::kMakeup2) {
      // The index relies on the six channel 2 parameters being consecutive in CompressorParam:
      // kThreshold2 is 12 and kAttack2 is 10, so the threshold control lands in slot 2.
      channel2Controls[c.param - CompressorParam::kAttack2] = control;
    }
  }
  for (const L::Meter& m : L::kMeters) {
    // The meter's own index picks its entry in reductions, so the order of rows in kMeters does
    // not decide which reduction a bar shows.
    graphics->AddControl(new IReductionMeterControl(&plug, Rect(L::Bounds(m)), L::kMeterRangeDb, reductions[m.meter]));
  }
  return graphics.release();
}
