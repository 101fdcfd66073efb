/*
 * Draws small images and masks into tiny pixel buffers and reads single pixels back to check the
 * arithmetic and the clipping. Images hold premultiplied 0xAARRGGBB values, while the expected
 * blend results are worked out from straight colours, so the two forms check each other.
 */
#include "graphics/BitmapImage.h"
#include "graphics/PixelBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

int Channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// What straight-alpha compositing gives: dst + (src - dst) * a * w.
int Expected(int src, int dst, int alpha, double weight) {
  // Adding 0.5 before the cast rounds to nearest. Red 255 over grey 100 at alpha 128 and weight
  // 0.25 gives 100 + 155 * 0.502 * 0.25 = 119.45, so 119.
  return static_cast<int>(dst + (src - dst) * (alpha / 255.0) * weight + 0.5);
}

BitmapImage Solid(int w, int h, std::uint32_t premultiplied) {
  return BitmapImage(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), premultiplied));
}

}  // namespace

TEST(PixelBuffer, CopyReplacesPixelsIncludingTransparentOnes) {
  PixelBuffer buffer(4, 4);
  buffer.Fill(IRECT(0, 0, 4, 4), IColor(255, 10, 20, 30));
  // Blending a transparent source would leave the destination as it was, so reading back zero
  // proves that the pixels were replaced.
  const BitmapImage clear = Solid(2, 2, 0x00000000u);
  buffer.Copy(clear, IRECT(1, 1, 3, 3), 0, 0);
  EXPECT_EQ(buffer.Pixel(1, 1), 0x00000000u);
  EXPECT_EQ(buffer.Pixel(0, 0), IColor(255, 10, 20, 30).Packed());
  // Right and bottom edges are exclusive: (3, 3) lies outside IRECT(1, 1, 3, 3).
  EXPECT_EQ(buffer.Pixel(3, 3), IColor(255, 10, 20, 30).Packed());
}

TEST(PixelBuffer, BlendFollowsAlphaTimesWeight) {
  // Half-transparent red (premultiplied 128, 0, 0 at alpha 128) over grey 100.
  const BitmapImage red = Solid(1, 1, 0x80800000u);
  for (float weight : {1.0f, 0.25f, 0.0f}) {
    PixelBuffer buffer(1, 1);
    buffer.Fill(IRECT(0, 0, 1, 1), IColor(255, 100, 100, 100));
    buffer.Blend(red, IRECT(0, 0, 1, 1), 0, 0, weight);
    const std::uint32_t p = buffer.Pixel(0, 0);
    EXPECT_NEAR(Channel(p, 16), Expected(255, 100, 128, weight), 1) << weight;
    EXPECT_NEAR(Channel(p, 8), Expected(0, 100, 128, weight), 1) << weight;
    EXPECT_EQ(Channel(p, 24), 255) << "an opaque buffer stays opaque";
  }
}

TEST(PixelBuffer, OpaqueSourceAtFullWeightIsCopiedExactly) {
  const BitmapImage blue = Solid(1, 1, 0xFF0000FFu);
  PixelBuffer buffer(1, 1);
  buffer.Blend(blue, IRECT(0, 0, 1, 1), 0, 0, 1.0f);
  EXPECT_EQ(buffer.Pixel(0, 0), 0xFF0000FFu);
}

TEST(PixelBuffer, DrawingStaysInsideClipBufferAndSource) {
  // A 3x3 source read from (1, 1) has only 2x2 pixels to give.
  std::vector<std::uint32_t> pixels(9);
  for (std::uint32_t i = 0; i < 9; ++i) {
    // The low byte holds the row-major index, so source (1, 1) reads 4 and source (2, 2) reads 8.
    pixels[i] = 0xFF000000u | i;
  }
  const BitmapImage image(3, 3, pixels);
  PixelBuffer buffer(5, 5);
  buffer.Copy(image, IRECT(0, 0, 3, 3), 1, 1);
  EXPECT_EQ(buffer.Pixel(0, 0), 0xFF000004u);
  EXPECT_EQ(buffer.Pixel(1, 1), 0xFF000008u);
  EXPECT_EQ(buffer.Pixel(2, 2), 0xFF000000u) << "beyond the source: untouched";

  buffer.SetClip(IRECT(4, 4, 5, 5));
  // Clipping must not shift the source: destination (4, 4) is one step into the rectangle on both
  // axes, so it takes source (1, 1), value 4.
  buffer.Copy(image, IRECT(3, 3, 6, 6), 0, 0);
  EXPECT_EQ(buffer.Pixel(3, 3), 0xFF000000u) << "outside the clip";
  EXPECT_EQ(buffer.Pixel(4, 4), 0xFF000004u);

  // An empty rectangle lifts the clip, otherwise the next copy could not reach (0, 0).
  buffer.SetClip(IRECT());
  buffer.Copy(image, IRECT(-2, -2, 1, 1), 0, 0);  // off the buffer's top-left corner
  EXPECT_EQ(buffer.Pixel(0, 0), 0xFF000008u);
}

TEST(PixelBuffer, MaskBlendsTheColourByCoverage) {
  const std::uint8_t mask[2] = {255, 0};
  PixelBuffer buffer(2, 1);
  buffer.Fill(IRECT(0, 0, 2, 1), IColor(255, 255, 255, 255));
  // Full coverage at weight 0.25 takes white to 255 - 63.75, about 191; zero coverage must leave
  // the second pixel exactly white.
  buffer.BlendMask(mask, 2, 1, 2, 0, 0, IColor(255, 0, 0, 0), 0.25f);
  EXPECT_NEAR(Channel(buffer.Pixel(0, 0), 0), Expected(0, 255, 255, 0.25), 1);
  EXPECT_EQ(buffer.Pixel(1, 0), 0xFFFFFFFFu);
}
