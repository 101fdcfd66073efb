// fendle-snapshot: draws the plug-in's editor offscreen, exactly as a window
// would show it, and writes it to a PNG file.
//   fendle-snapshot OUT.png [--linked]
#include "graphics/IGraphics.h"
#include "plugin/FendleStereoCompressor.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Repacks the 32-bit pixels as three bytes each for libpng's simplified write API; returns false
// when that write fails.
bool WritePng(const char* path, const IGraphics& graphics) {
  const int w = graphics.Width();
  const int h = graphics.Height();
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w * h * 3));
  for (int i = 0; i < w * h; ++i) {
    const std::uint32_t p = graphics.Pixels()[i];
    // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0xFF336699 becomes 0x33, 0x66,
    // 0x99 and the top byte is dropped.
    rgb[static_cast<std::size_t>(3 * i)] = static_cast<unsigned char>(p >> 16);
    rgb[static_cast<std::size_t>(3 * i + 1)] = static_cast<unsigned char>(p >> 8);
    rgb[static_cast<std::size_t>(3 * i + 2)] = static_cast<unsigned char>(p);
  }
  png_image image;
  // libpng expects the fields left unset here, its opaque pointer among them, to be zero.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  // Rows are packed without padding, hence the stride of w * 3.
  return png_image_write_to_file(&image, path, 0, rgb.data(), w * 3, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fendle-snapshot OUT.png [--linked]\n");
    return 2;
  }
  FendleStereoCompressor plug{IPlugInstanceInfo{}};
  plug.RestorePreset(0);
  // The flag counts only as the second argument; other text there is ignored.
  if (argc > 2 && std::strcmp(argv[2], "--linked") == 0) {
    plug.SetParameterFromGUI(FendleStereoCompressor::kLinkChannels, 1.0);
    plug.RedrawParamControls();
  }
  IGraphics* graphics = plug.GetGUI();
  // Draw first: WritePng only copies the pixels it finds.
  graphics->DrawAll();
  if (!WritePng(argv[1], *graphics)) {
    std::fprintf(stderr, "fendle-snapshot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
