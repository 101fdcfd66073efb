#pragma once
#include <cairo.h>

namespace artwork {

// A premultiplied ARGB32 cairo image with its drawing context. Everything is
// drawn anti-aliased; the PNG writer converts to the file's pixel format.
class Canvas {
public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* Context() const { return mContext; }
  cairo_surface_t* Surface() const { return mSurface; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

  // Throws when cairo recorded an error (out of memory, a bad matrix...):
  // a silent error would leave a blank image behind.
  void Check() const;

private:
  int mWidth;
  int mHeight;
  cairo_surface_t* mSurface;
  cairo_t* mContext;
};

}  // namespace artwork
