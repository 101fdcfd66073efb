#pragma once

class IGraphics;
class IGraphicsDelegate;

// The editor for this platform: one that opens a window where the platform
// has a window class, otherwise the offscreen base. The caller owns it.
IGraphics* MakePlatformGraphics(IGraphicsDelegate& delegate, int width, int height, int fps);
