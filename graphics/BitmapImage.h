#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A decoded image: premultiplied native-endian 0xAARRGGBB pixels, row after
// row. Immutable once made, so any thread may read it.
class BitmapImage {
public:
  // Images beyond this many pixels a side are refused rather than allocated.
  static constexpr int kMaxSide = 16384;

  BitmapImage(int width, int height, std::vector<std::uint32_t> pixels);

  // Null for data that is not a PNG image libpng can read, or is too large.
  static std::unique_ptr<BitmapImage> DecodePng(const unsigned char* data, std::size_t size);

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  const std::uint32_t* Pixels() const { return mPixels.data(); }
  const std::uint32_t* Row(int y) const {
    return mPixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth);
  }

private:
  int mWidth;
  int mHeight;
  std::vector<std::uint32_t> mPixels;
};
