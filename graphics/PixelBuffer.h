#pragma once

#include "graphics/IColor.h"
#include "graphics/IRECT.h"

#include <cstdint>
#include <vector>

class BitmapImage;

// The software compositor: a buffer of native-endian 0xAARRGGBB pixels and
// the few operations editors need, each limited to the buffer, to the clip
// rectangle and to the source image. Sources are premultiplied.
class PixelBuffer {
public:
  PixelBuffer() = default;
  PixelBuffer(int width, int height);

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  bool IsAllocated() const { return !mPixels.empty(); }
  // Allocates on first use; the pixels start opaque black.
  void Allocate(int width, int height);
  const std::uint32_t* Pixels() const { return mPixels.data(); }
  std::uint32_t Pixel(int x, int y) const;

  // Drawing stays inside the clip; an empty rectangle means the whole buffer.
  void SetClip(const IRECT& clip);
  const IRECT& Clip() const { return mClip; }

  // Replaces the pixels of dest with the straight colour.
  void Fill(const IRECT& dest, IColor color);
  // Replaces the pixels of dest with the image's, read from (srcX, srcY).
  void Copy(const BitmapImage& image, const IRECT& dest, int srcX, int srcY);
  // Lays the image over dest through its alpha channel scaled by weight (0 to 1).
  void Blend(const BitmapImage& image, const IRECT& dest, int srcX, int srcY, float weight);
  // Lays the colour over the buffer through a coverage mask (0-255 per
  // pixel, pitch bytes a row) whose top-left corner lands at (x, y).
  void BlendMask(const std::uint8_t* mask, int maskW, int maskH, int pitch, int x, int y, IColor color, float weight);

private:
  // dest limited to the buffer and the clip, and to what the source covers
  // when read from (srcX, srcY) in a srcW x srcH image.
  IRECT Visible(const IRECT& dest, int srcX, int srcY, int srcW, int srcH) const;
  std::uint32_t* Row(int y) { return mPixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth); }

  int mWidth = 0;
  int mHeight = 0;
  IRECT mClip;
  std::vector<std::uint32_t> mPixels;
};
