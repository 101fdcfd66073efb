// fendle-snapshot: draws the plug-in's editor offscreen, exactly as a window
// would show it, and writes it to a PNG file.
//   fendle-snapshot OUT.png [--linked] [--scale FACTOR]
// FACTOR (1 to 3, default 1) draws the editor as a window on a screen of that
// scale shows it: 2 gives the 1290 x 400 picture from the 2x artwork.
#include "graphics/IGraphics.h"
#include "plugin/FendleStereoCompressor.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool WritePng(const char* path, const IGraphics& graphics) {
  const int w = graphics.WindowWidth();
  const int h = graphics.WindowHeight();
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w * h * 3));
  for (int i = 0; i < w * h; ++i) {
    const std::uint32_t p = graphics.Pixels()[i];
    rgb[static_cast<std::size_t>(3 * i)] = static_cast<unsigned char>(p >> 16);
    rgb[static_cast<std::size_t>(3 * i + 1)] = static_cast<unsigned char>(p >> 8);
    rgb[static_cast<std::size_t>(3 * i + 2)] = static_cast<unsigned char>(p);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path, 0, rgb.data(), w * 3, nullptr) != 0;
}

struct Options {
  const char* out = nullptr;
  bool linked = false;
  float scale = 1.0f;
};

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--linked") {
      options.linked = true;
    } else if (arg == "--scale" && i + 1 < argc) {
      char* end = nullptr;
      const double scale = std::strtod(argv[++i], &end);
      if (*end != '\0' || !(scale >= 1.0 && scale <= 3.0)) {
        return false;
      }
      options.scale = static_cast<float>(scale);
    } else if (!options.out && !arg.empty() && arg[0] != '-') {
      options.out = argv[i];
    } else {
      return false;
    }
  }
  return options.out != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: fendle-snapshot OUT.png [--linked] [--scale FACTOR (1 to 3)]\n");
    return 2;
  }
  FendleStereoCompressor plug{IPlugInstanceInfo{}};
  plug.RestorePreset(0);
  if (options.linked) {
    plug.SetParameterFromGUI(FendleStereoCompressor::kLinkChannels, 1.0);
    plug.RedrawParamControls();
  }
  IGraphics* graphics = plug.GetGUI();
  graphics->SetScale(options.scale);
  graphics->DrawAll();
  if (!WritePng(options.out, *graphics)) {
    std::fprintf(stderr, "fendle-snapshot: cannot write %s\n", options.out);
    return 1;
  }
  return 0;
}
