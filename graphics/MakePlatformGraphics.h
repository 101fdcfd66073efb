#pragma once

class IGraphics;
class IEditorDelegate;

// The editor for this platform: one that opens a window where the platform
// has a window class, otherwise the offscreen base. The caller owns it.
IGraphics* MakePlatformGraphics(IEditorDelegate& delegate, int width, int height, int fps);
