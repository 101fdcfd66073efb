#include "graphics/MakePlatformGraphics.h"

#include "graphics/IGraphics.h"

IGraphics* MakePlatformGraphics(IGraphicsDelegate& delegate, int width, int height, int fps) {
  return new IGraphics(delegate, width, height, fps);
}
