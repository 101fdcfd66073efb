/*
 * Converts a Cairo canvas to byte rows, lets libpng write them to a temporary file next to the
 * target, then renames that file into place. All rows are built before the file is opened, so the
 * function libpng may jump back into only handles finished data. A libpng failure comes back as
 * false and becomes an exception once the file is closed.
 */
#include "tools/artwork/PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "tools/artwork/Canvas.h"

namespace artwork {
namespace {

using Rows = std::vector<std::vector<png_byte>>;

// Divides alpha back out of a premultiplied channel; adding alpha / 2 rounds to nearest. Channel
// 64 at alpha 128 gives (16320 + 64) / 128 = 128. The result fits a byte as long as channel is not
// above alpha.
png_byte Unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
  if (alpha == 0) return 0;
  return static_cast<png_byte>((channel * 255 + alpha / 2) / alpha);
}

Rows ConvertRows(const Canvas& canvas, PngChannels channels) {
  cairo_surface_t* surface = canvas.Surface();
  // Cairo may hold drawing back, so it is flushed before the pixel memory is read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const std::size_t perPixel = channels == PngChannels::Rgb ? 3 : 4;
  Rows rows(static_cast<std::size_t>(canvas.Height()));
  for (int y = 0; y < canvas.Height(); ++y) {
    auto& row = rows[static_cast<std::size_t>(y)];
    row.resize(static_cast<std::size_t>(canvas.Width()) * perPixel);
    for (int x = 0; x < canvas.Width(); ++x) {
      std::uint32_t argb;
      std::memcpy(&argb, data + y * stride + x * 4, sizeof argb);
      const std::uint32_t a = argb >> 24;
      png_byte* out = &row[static_cast<std::size_t>(x) * perPixel];
      out[0] = Unpremultiply((argb >> 16) & 0xFF, a);
      out[1] = Unpremultiply((argb >> 8) & 0xFF, a);
      out[2] = Unpremultiply(argb & 0xFF, a);
      if (perPixel == 4) out[3] = static_cast<png_byte>(a);
    }
  }
  return rows;
}

// Kept free of C++ objects with destructors: libpng reports errors by
// longjmp back into this frame.
bool WriteRows(std::FILE* file, Rows& rows, int width, PngChannels channels) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp returns a second time, nonzero, when a libpng call below fails, so this branch also
  // cleans up after a write error.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, 9);
  const int colorType = channels == PngChannels::Rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(rows.size()), 8, colorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (auto& row : rows) png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void PngFile::Write(const Canvas& canvas, const std::string& path, PngChannels channels) {
  canvas.Check();
  Rows rows = ConvertRows(canvas, channels);
  const std::string temporary = path + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot create " + temporary + ": " + std::strerror(errno));
  const bool written = WriteRows(file, rows, canvas.Width(), channels);
  // Buffered bytes may reach the disk only in fclose, so its result counts too.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace artwork
