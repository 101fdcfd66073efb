#pragma once

class BitmapImage;

// A handle to a cached image with its size and frame layout. Frames lie
// stacked from top to bottom unless mFramesAreHorizontal. A bitmap whose
// image could not be loaded has no data and draws nothing. The sizes are
// those of the 1x image, in editor pixels; an editor drawn at another scale
// finds the image for its scale by mID.
struct IBitmap {
  const BitmapImage* mData = nullptr;
  int mID = -1;
  int W = 0;
  int H = 0;
  int N = 1;
  bool mFramesAreHorizontal = false;

  // The size of one frame.
  int FrameW() const { return mFramesAreHorizontal && N > 0 ? W / N : W; }
  int FrameH() const { return !mFramesAreHorizontal && N > 0 ? H / N : H; }
};
