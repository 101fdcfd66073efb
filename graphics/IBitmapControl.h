#pragma once

#include "graphics/IBitmap.h"
#include "graphics/IControl.h"

// A bitmap at a point; with several frames, the frame of the value.
class IBitmapControl : public IControl {
public:
  IBitmapControl(IEditorDelegate* delegate, int x, int y, int paramIdx, const IBitmap& bitmap,
                 IChannelBlend blend = IChannelBlend(IChannelBlend::kBlendAlpha));
  ~IBitmapControl() override;

  bool Draw(IGraphics& graphics) override;

  // 1-based frame for the normalised value: round(v * (N - 1)) + 1.
  static int FrameForValue(double value, int nFrames);

protected:
  IBitmap mBitmap;
};
