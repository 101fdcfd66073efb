/*
 * Turns PNG bytes in memory into premultiplied pixels through libpng's simplified API: read the
 * header, check the size, read the pixels, then scale the colours by alpha. A failure at any step
 * yields null.
 */
#include "graphics/BitmapImage.h"

#include <png.h>

#include <cstring>
#include <utility>

namespace {

std::uint32_t Premultiply(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  if (a == 255) {
    return argb;
  }
  // Adding 127 rounds to nearest: c = 201 with a = 128 gives 25855 / 255 = 101, where plain
  // truncation gives 100.
  auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (scale((argb >> 16) & 0xFF) << 16) | (scale((argb >> 8) & 0xFF) << 8) | scale(argb & 0xFF);
}

}  // namespace

BitmapImage::BitmapImage(int width, int height, std::vector<std::uint32_t> pixels)
    : mWidth(width), mHeight(height), mPixels(std::move(pixels)) {}

std::unique_ptr<BitmapImage> BitmapImage::DecodePng(const unsigned char* data, std::size_t size) {
  if (!data || size == 0) {
    return nullptr;
  }
  png_image image;
  // libpng needs the struct zeroed and its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    png_image_free(&image);
    return nullptr;
  }
  // Checked before the pixel vector is sized from the header, and it also keeps width * 4 at 65536
  // or less.
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    return nullptr;
  }
  // Byte order B, G, R, A is the integer 0xAARRGGBB on a little-endian machine.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  image.format = PNG_FORMAT_ARGB;
#else
  image.format = PNG_FORMAT_BGRA;
#endif
  const int width = static_cast<int>(image.width);
  const int height = static_cast<int>(image.height);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), static_cast<png_int_32>(width * 4), nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  for (std::uint32_t& p : pixels) {
    p = Premultiply(p);
  }
  return std::make_unique<BitmapImage>(width, height, std::move(pixels));
}
