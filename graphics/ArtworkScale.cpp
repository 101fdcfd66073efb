/*
 * Matches a float scale to a whole artwork percent within a small tolerance, and leaves the
 * rounding of pixels to IEditor.
 */
#include "graphics/ArtworkScale.h"

#include "framework/IEditor.h"

#include <cmath>

int ArtworkScale::PercentFor(float scale) {
  if (std::fabs(scale - 1.0f) < 1e-4f) {
    return 100;
  }
  for (int percent : kPercents) {
    if (std::fabs(scale * 100.0f - static_cast<float>(percent)) < 1e-2f) {
      return percent;
    }
  }
  return 0;
}

int ArtworkScale::Scaled(int n, float scale) { return IEditor::Scaled(n, scale); }
