// Kept apart from IGraphics.cpp: only a binary that loads bitmaps from the
// module's resources needs a FindPngResource to link against.
#include "graphics/IGraphics.h"

#include "graphics/ModuleResources.h"

IBitmap IGraphics::LoadBitmap(int id, int nFrames, bool framesAreHorizontal) {
  // The artwork of the other scales comes from the same resources.
  mFindResource = &FindPngResource;
  const ResourceBytes png = FindPngResource(id);
  return LoadBitmap(id, png.data, png.size, nFrames, framesAreHorizontal);
}
