#pragma once

#include "graphics/IBitmapControl.h"

// A switch: each click moves one frame on, 1 / (N - 1), and from the last
// frame back to the first.
class ISwitchControl : public IBitmapControl {
public:
  ISwitchControl(IEditorDelegate* delegate, int x, int y, int paramIdx, const IBitmap& bitmap,
                 IChannelBlend blend = IChannelBlend(IChannelBlend::kBlendAlpha));
  ~ISwitchControl() override;

  void OnMouseDown(int x, int y, const IMouseMod& mod) override;
  // The second click of a quick pair is a click too: it switches again.
  void OnMouseDblClick(int x, int y, const IMouseMod& mod) override;
  // Ignored: a switch takes only whole frames, and a wheel turned to scroll
  // past the editor must not flip one.
  void OnMouseWheel(int x, int y, const IMouseMod& mod, double steps) override;
};
