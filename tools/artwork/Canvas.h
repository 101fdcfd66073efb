#pragma once
#include <cairo.h>

namespace artwork {

// A premultiplied ARGB32 cairo image with its drawing context. Everything is
// drawn anti-aliased; the PNG writer converts to the file's pixel format.
// The size is in pixels of the image; drawing is in editor pixels, which
// the context maps to scale image pixels each.
class Canvas {
public:
  Canvas(int width, int height, double scale = 1.0);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* Context() const { return mContext; }
  cairo_surface_t* Surface() const { return mSurface; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  double Scale() const { return mScale; }

  // Throws when cairo recorded an error (out of memory, a bad matrix...):
  // a silent error would leave a blank image behind.
  void Check() const;

private:
  int mWidth;
  int mHeight;
  double mScale;
  cairo_surface_t* mSurface;
  cairo_t* mContext;
};

}  // namespace artwork
