/*
 * Picks the window class at compile time, so callers need only the IGraphics base and no platform
 * header.
 */
#include "graphics/MakePlatformGraphics.h"

#include "graphics/IGraphics.h"

#if defined(_WIN32)
#include "graphics/IGraphicsWin.h"
#else
#include "graphics/IGraphicsLinux.h"
#endif

IGraphics* MakePlatformGraphics(IEditorDelegate& delegate, int width, int height, int fps) {
#if defined(_WIN32)
  return new IGraphicsWin(delegate, width, height, fps);
#else
  return new IGraphicsLinux(delegate, width, height, fps);
#endif
}
