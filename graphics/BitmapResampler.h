#pragma once

#include "graphics/BitmapImage.h"

#include <memory>

// Makes an image of another size from one drawn at some scale, frame by
// frame, so that no frame of a filmstrip bleeds into its neighbour: each
// target pixel is the average of the source area it covers (premultiplied,
// so transparent pixels lend no colour). For the scales the artwork is not
// made for.
class BitmapResampler {
public:
  // source holds frames frames, stacked (or side by side); the result holds
  // as many of frameW x frameH. Null for sizes out of range.
  static std::unique_ptr<BitmapImage> Resample(const BitmapImage& source, int frames, bool framesAreHorizontal,
                                               int frameW, int frameH);
};
