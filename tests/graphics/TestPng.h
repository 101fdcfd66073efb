#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

// PNG files made in memory with libpng, so tests decode real PNG data.
namespace TestPng {

// Straight RGBA (or RGB) 0xAARRGGBB pixels, row after row.
inline std::vector<unsigned char> Encode(int width, int height, const std::vector<std::uint32_t>& argb,
                                         bool withAlpha = true) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const int channels = withAlpha ? 4 : 3;
  std::vector<unsigned char> bytes;
  for (std::uint32_t p : argb) {
    bytes.push_back(static_cast<unsigned char>(p >> 16));
    bytes.push_back(static_cast<unsigned char>(p >> 8));
    bytes.push_back(static_cast<unsigned char>(p));
    if (withAlpha) {
      bytes.push_back(static_cast<unsigned char>(p >> 24));
    }
  }
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, bytes.data(), width * channels, nullptr)) {
    throw std::runtime_error("png size");
  }
  std::vector<unsigned char> png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, bytes.data(), width * channels, nullptr)) {
    throw std::runtime_error("png write");
  }
  png.resize(size);
  return png;
}

// A filmstrip of n stacked frames, w x h each; frame k is filled with
// colour(k).
template <class ColourOf>
std::vector<unsigned char> Filmstrip(int w, int h, int n, ColourOf colour) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h * n));
  for (int k = 0; k < n; ++k) {
    for (int i = 0; i < w * h; ++i) {
      pixels[static_cast<std::size_t>(k * w * h + i)] = colour(k);
    }
  }
  return Encode(w, h * n, pixels);
}

}  // namespace TestPng
