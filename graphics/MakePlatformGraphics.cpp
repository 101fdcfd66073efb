#include "graphics/MakePlatformGraphics.h"

#include "graphics/IGraphics.h"

#if !defined(_WIN32)
#include "graphics/IGraphicsLinux.h"
#endif

IGraphics* MakePlatformGraphics(IGraphicsDelegate& delegate, int width, int height, int fps) {
#if !defined(_WIN32)
  return new IGraphicsLinux(delegate, width, height, fps);
#else
  return new IGraphics(delegate, width, height, fps);
#endif
}
