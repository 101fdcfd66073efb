#include "plugin/resources/PluginImages.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

// The images as the editor reads them from the binary they are linked into.
ResourceBytes FindPng(int id) { return PluginImages().FindPng(id); }

// A resource decoded by libpng as the editor decodes it, to 8-bit RGBA
// whatever the file stores.
struct Decoded {
  bool ok = false;
  int width = 0;
  int height = 0;
  bool fileHasAlpha = false;
  bool fileIsColour = false;
  bool fileIs16Bit = false;
  std::vector<std::uint8_t> rgba;

  std::uint8_t At(int x, int y, int channel) const {
    return rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 +
                static_cast<std::size_t>(channel)];
  }
};

Decoded Decode(const ResourceBytes& bytes) {
  Decoded d;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data, bytes.size) == 0) return d;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  d.fileHasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  d.fileIsColour = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
  d.fileIs16Bit = (image.format & PNG_FORMAT_FLAG_LINEAR) != 0;
  image.format = PNG_FORMAT_RGBA;
  d.rgba.resize(PNG_IMAGE_SIZE(image));
  d.ok = png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return d;
}

// Whether two frames of a vertical filmstrip differ anywhere.
bool FramesDiffer(const Decoded& d, int frameHeight, int a, int b) {
  for (int y = 0; y < frameHeight; ++y) {
    for (int x = 0; x < d.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        if (d.At(x, a * frameHeight + y, c) != d.At(x, b * frameHeight + y, c)) return true;
      }
    }
  }
  return false;
}

struct Pixel {
  std::uint8_t r, g, b, a;
};

Pixel PixelAt(const Decoded& d, int x, int y) { return {d.At(x, y, 0), d.At(x, y, 1), d.At(x, y, 2), d.At(x, y, 3)}; }

constexpr int kKnob = 43;
constexpr int kKnobFrames = 43;

// Pixels of a lit light: opaque amber. Unlit lights are dark, the knob
// grey and black, the pointer white, so nothing else counts.
int LitPixels(const Decoded& strip, int frame) {
  int count = 0;
  for (int y = 0; y < kKnob; ++y) {
    for (int x = 0; x < kKnob; ++x) {
      const Pixel p = PixelAt(strip, x, frame * kKnob + y);
      if (p.a >= 200 && p.r >= 200 && p.g >= 110 && p.g <= 230 && p.b <= 120) ++count;
    }
  }
  return count;
}

// Direction of the white pointer from the knob's centre, in degrees
// clockwise from straight up.
double PointerDegrees(const Decoded& strip, int frame) {
  double sx = 0;
  double sy = 0;
  int n = 0;
  for (int y = 0; y < kKnob; ++y) {
    for (int x = 0; x < kKnob; ++x) {
      const Pixel p = PixelAt(strip, x, frame * kKnob + y);
      if (p.a >= 250 && p.r >= 240 && p.g >= 240 && p.b >= 230) {
        sx += x + 0.5 - kKnob / 2.0;
        sy += y + 0.5 - kKnob / 2.0;
        ++n;
      }
    }
  }
  if (n == 0) return NAN;
  return std::atan2(sx, -sy) * 180.0 / std::numbers::pi;
}

struct Expected {
  int id;
  int width;
  int height;
  bool alpha;
  int frames;
};

constexpr Expected kImages[] = {
    {101, 645, 200, false, 1},  // the panel
    {102, 43, 1849, true, 43},  // knob, lights from the minimum
    {103, 43, 1849, true, 43},  // knob, lights from the top centre
    {104, 53, 64, true, 2},     // slide switch
};

TEST(ModuleResources, EachImageDecodesWithItsSizeAndPixelFormat) {
  for (const Expected& e : kImages) {
    SCOPED_TRACE(e.id);
    const ResourceBytes bytes = FindPng(e.id);
    ASSERT_NE(bytes.data, nullptr);
    const Decoded d = Decode(bytes);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, e.width);
    EXPECT_EQ(d.height, e.height);
    EXPECT_EQ(d.fileHasAlpha, e.alpha);
    EXPECT_TRUE(d.fileIsColour);
    EXPECT_FALSE(d.fileIs16Bit);
  }
}

// Every image again at 150, 200 and 300 %: each side (each frame's side) the
// 1x one times the scale, rounded, in the same pixel format.
TEST(ModuleResources, EachImageComesAtEveryScaleWithItsScaledSize) {
  constexpr Expected kScaled[] = {
      {15101, 968, 300, false, 1},      {15102, 65, 65 * 43, true, 43},   {15103, 65, 65 * 43, true, 43},
      {15104, 80, 96, true, 2},         {20101, 1290, 400, false, 1},     {20102, 86, 86 * 43, true, 43},
      {20103, 86, 86 * 43, true, 43},   {20104, 106, 128, true, 2},       {30101, 1935, 600, false, 1},
      {30102, 129, 129 * 43, true, 43}, {30103, 129, 129 * 43, true, 43}, {30104, 159, 192, true, 2},
  };
  for (const Expected& e : kScaled) {
    SCOPED_TRACE(e.id);
    const Decoded d = Decode(FindPng(e.id));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, e.width);
    EXPECT_EQ(d.height, e.height);
    EXPECT_EQ(d.fileHasAlpha, e.alpha);
    if (e.frames > 1) {
      EXPECT_TRUE(FramesDiffer(d, e.height / e.frames, 0, e.frames - 1)) << "frames drawn, not repeated";
    }
  }
}

TEST(ModuleResources, UnknownIdentifiersAreEmpty) {
  for (const int id : {-1, 0, 1, 100, 105, 1000, 15100, 15105, 25101, 65536}) {
    SCOPED_TRACE(id);
    const ResourceBytes bytes = FindPng(id);
    EXPECT_EQ(bytes.data, nullptr);
    EXPECT_EQ(bytes.size, 0u);
  }
}

#if defined(_WIN32)
// The instance handle InitDll records names the module whose resources are
// read; without one, the binary the code is in.
TEST(ModuleResources, TheGivenModulesResourcesAreRead) {
  EXPECT_EQ(PluginImages(GetModuleHandleW(L"kernel32.dll")).FindPng(101).data, nullptr);
  EXPECT_NE(PluginImages(GetModuleHandleW(nullptr)).FindPng(101).data, nullptr) << "this program carries them";
}
#endif

// Colour channels in the wrong order would turn the green panel blue or red.
TEST(ModuleResources, PanelIsGreen) {
  const Decoded d = Decode(FindPng(101));
  ASSERT_TRUE(d.ok);
  double sum[3] = {0, 0, 0};
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      for (int c = 0; c < 3; ++c) sum[c] += d.At(x, y, c);
    }
  }
  EXPECT_GT(sum[1], 1.3 * sum[0]);
  EXPECT_GT(sum[1], 1.3 * sum[2]);
}

// The round knobs and the pill-shaped switch let the panel show round them,
// and every knob position and both switch states have a picture of their own.
TEST(ModuleResources, FramesAreOpenAtTheCornersAndDistinct) {
  for (const Expected& e : kImages) {
    if (e.frames < 2) continue;
    SCOPED_TRACE(e.id);
    const Decoded d = Decode(FindPng(e.id));
    ASSERT_TRUE(d.ok);
    const int frameHeight = e.height / e.frames;
    for (int f = 0; f < e.frames; ++f) {
      const int top = f * frameHeight;
      EXPECT_EQ(d.At(0, top, 3), 0) << "frame " << f;
      EXPECT_EQ(d.At(d.width - 1, top + frameHeight - 1, 3), 0) << "frame " << f;
      EXPECT_EQ(d.At(d.width / 2, top + frameHeight / 2, 3), 255) << "frame " << f;
      if (f > 0) {
        EXPECT_TRUE(FramesDiffer(d, frameHeight, f - 1, f)) << "frames " << f - 1 << " and " << f;
      }
    }
  }
}

// Frame 0 points at about seven o'clock, the last at about five, evenly
// between; that is the frame the editor picks for each value.
TEST(EditorImages, KnobPointerTurnsFromSevenToFiveOClock) {
  for (const int id : {102, 103}) {
    const Decoded strip = Decode(FindPng(id));
    ASSERT_TRUE(strip.ok);
    for (int f = 0; f < kKnobFrames; ++f) {
      const double expected = -150.0 + 300.0 * f / (kKnobFrames - 1);
      EXPECT_NEAR(PointerDegrees(strip, f), expected, 6.0) << "image " << id << " frame " << f;
    }
  }
}

// The lights run from their origin (the minimum for 102, the top centre
// for 103) to the pointer: none at the origin, more the farther the
// pointer is from it.
TEST(EditorImages, KnobLightsRunFromTheirOriginToThePointer) {
  const struct {
    int id;
    int originFrame;
  } cases[] = {{102, 0}, {103, kKnobFrames / 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const Decoded strip = Decode(FindPng(c.id));
    ASSERT_TRUE(strip.ok);
    EXPECT_EQ(LitPixels(strip, c.originFrame), 0);
    for (int f = c.originFrame + 1; f < kKnobFrames; ++f) {
      EXPECT_GE(LitPixels(strip, f), LitPixels(strip, f - 1)) << "frame " << f;
    }
    for (int f = c.originFrame - 1; f >= 0; --f) {
      EXPECT_GE(LitPixels(strip, f), LitPixels(strip, f + 1)) << "frame " << f;
    }
    EXPECT_GT(LitPixels(strip, kKnobFrames - 1), 0);
    EXPECT_EQ(LitPixels(strip, 0) > 0, c.originFrame > 0);
  }
}

TEST(EditorImages, SwitchIsRedWithTheLeverLeftWhenOffAndYellowGreenWithTheLeverRightWhenOn) {
  const Decoded strip = Decode(FindPng(104));
  ASSERT_TRUE(strip.ok);
  int red[2] = {0, 0};
  int yellowGreen[2] = {0, 0};
  double leverX[2] = {0, 0};
  for (int f = 0; f < 2; ++f) {
    int leverPixels = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 53; ++x) {
        const Pixel p = PixelAt(strip, x, f * 32 + y);
        if (p.a < 200) continue;
        if (p.r > 180 && p.g < 80 && p.b < 80) ++red[f];
        if (p.g > 180 && p.r > 140 && p.g > p.r && p.b < 90) ++yellowGreen[f];
        if (p.r > 170 && p.g > 170 && p.b > 170) {  // the light grey lever
          leverX[f] += x + 0.5;
          ++leverPixels;
        }
      }
    }
    ASSERT_GT(leverPixels, 0);
    leverX[f] /= leverPixels;
  }
  EXPECT_GT(red[0], 50);
  EXPECT_EQ(yellowGreen[0], 0);
  EXPECT_LT(leverX[0], 53 / 2.0);
  EXPECT_EQ(red[1], 0);
  EXPECT_GT(yellowGreen[1], 50);
  EXPECT_GT(leverX[1], 53 / 2.0);
}

}  // namespace
