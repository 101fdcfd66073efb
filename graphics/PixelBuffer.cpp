/*
 * Draws in software into a buffer of 32-bit pixels with alpha in the top byte. Each drawing call
 * first asks Visible for the part of the destination that lies inside the buffer, the clip and the
 * source, then walks just those rows, so the inner loops need no bounds checks. Fill and Copy
 * overwrite, while Blend and BlendMask compose through Over. A clip set with SetClip holds for
 * later calls until it is replaced or Allocate resets it.
 */
#include "graphics/PixelBuffer.h"

#include "graphics/BitmapImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// x / 255, rounded, for x up to 255 * 255 + 255.
inline std::uint32_t Div255(std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

inline std::uint32_t Weight255(float weight) {
  // Written as a negated test so that NaN also gives 0 instead of reaching lround.
  if (!(weight > 0.0f)) {
    return 0;
  }
  return weight >= 1.0f ? 255u : static_cast<std::uint32_t>(std::lround(weight * 255.0f));
}

// Each 8-bit channel of p times f / 255, rounded; two channels at a time in
// the 0x00FF00FF lanes of one integer.
inline std::uint32_t Scale(std::uint32_t p, std::uint32_t f) {
  auto lanes = [f](std::uint32_t v) {
    // A lane holds at most 255 * 255 + 128 = 65153, which fits 16 bits, so nothing carries into
    // the neighbouring lane.
    const std::uint32_t t = v * f + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  };
  return lanes(p & 0x00FF00FFu) | (lanes((p >> 8) & 0x00FF00FFu) << 8);
}

// Premultiplied source over destination, the source first scaled by w / 255.
// A premultiplied channel never exceeds its alpha, so the sum stays in 8 bits.
inline std::uint32_t Over(std::uint32_t src, std::uint32_t dst, std::uint32_t w) {
  const std::uint32_t s = w == 255 ? src : Scale(src, w);
  // A source of alpha 128 keeps 127 / 255 of the destination; over an opaque pixel the alphas add
  // up to 128 + 127 = 255.
  return s + Scale(dst, 255 - (s >> 24));
}

// Coverage reduces the alpha first and the channels are then multiplied by that result, giving the
// premultiplied form Over expects.
inline std::uint32_t PremultipliedColor(IColor color, std::uint32_t coverage) {
  const std::uint32_t straight = color.Packed();
  const std::uint32_t a = Div255((straight >> 24) * coverage);
  auto scale = [a](std::uint32_t c) { return Div255(c * a); };
  return (a << 24) | (scale((straight >> 16) & 0xFF) << 16) | (scale((straight >> 8) & 0xFF) << 8) |
         scale(straight & 0xFF);
}

}  // namespace

PixelBuffer::PixelBuffer(int width, int height) { Allocate(width, height); }

void PixelBuffer::Allocate(int width, int height) {
  mWidth = std::max(0, width);
  mHeight = std::max(0, height);
  // Starts opaque black; a negative size has become 0 and leaves no pixels.
  mPixels.assign(static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight), 0xFF000000u);
  mClip = IRECT();
}

std::uint32_t PixelBuffer::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) {
    return 0;
  }
  return mPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) + static_cast<std::size_t>(x)];
}

void PixelBuffer::SetClip(const IRECT& clip) { mClip = clip; }

IRECT PixelBuffer::Visible(const IRECT& dest, int srcX, int srcY, int srcW, int srcH) const {
  IRECT r = dest.Intersect(IRECT(0, 0, mWidth, mHeight));
  // An empty clip means no clipping, not that nothing is visible.
  if (!mClip.Empty()) {
    r = r.Intersect(mClip);
  }
  // The source rectangle, placed where it lands in the buffer.
  const IRECT source(dest.L - srcX, dest.T - srcY, dest.L - srcX + srcW, dest.T - srcY + srcH);
  // With dest.L = 10, srcX = 5 and srcW = 20 the source spans x 5 to 25, so a wider destination is
  // cut at 25.
  return r.Intersect(source);
}

void PixelBuffer::Fill(const IRECT& dest, IColor color) {
  const IRECT r = Visible(dest, 0, 0, dest.W(), dest.H());
  const std::uint32_t packed = color.Packed();
  for (int y = r.T; y < r.B; ++y) {
    std::fill(Row(y) + r.L, Row(y) + r.R, packed);
  }
}

void PixelBuffer::Copy(const BitmapImage& image, const IRECT& dest, int srcX, int srcY) {
  const IRECT r = Visible(dest, srcX, srcY, image.Width(), image.Height());
  if (r.Empty()) {
    return;
  }
  const std::size_t count = static_cast<std::size_t>(r.W());
  for (int y = r.T; y < r.B; ++y) {
    // Pixels clipped off the left or top are skipped in the source too, which keeps the image in
    // place.
    const std::uint32_t* src = image.Row(y - dest.T + srcY) + (r.L - dest.L + srcX);
    std::memcpy(Row(y) + r.L, src, count * sizeof(std::uint32_t));
  }
}

void PixelBuffer::Blend(const BitmapImage& image, const IRECT& dest, int srcX, int srcY, float weight) {
  const std::uint32_t w = Weight255(weight);
  const IRECT r = Visible(dest, srcX, srcY, image.Width(), image.Height());
  if (r.Empty() || w == 0) {
    return;
  }
  for (int y = r.T; y < r.B; ++y) {
    const std::uint32_t* src = image.Row(y - dest.T + srcY) + (r.L - dest.L + srcX);
    std::uint32_t* dst = Row(y) + r.L;
    for (int x = 0; x < r.W(); ++x) {
      const std::uint32_t s = src[x];
      if (w == 255 && (s >> 24) == 255) {
        dst[x] = s;
      } else if ((s >> 24) != 0) {
        dst[x] = Over(s, dst[x], w);
      }
    }
  }
}

void PixelBuffer::BlendMask(const std::uint8_t* mask, int maskW, int maskH, int pitch, int x, int y, IColor color,
                            float weight) {
  const std::uint32_t w = Weight255(weight);
  const IRECT r = Visible(IRECT(x, y, x + maskW, y + maskH), 0, 0, maskW, maskH);
  if (r.Empty() || w == 0 || !mask) {
    return;
  }
  for (int row = r.T; row < r.B; ++row) {
    // Rows are pitch bytes apart, which may differ from maskW.
    const std::uint8_t* m = mask + static_cast<std::ptrdiff_t>(row - y) * pitch + (r.L - x);
    std::uint32_t* dst = Row(row) + r.L;
    for (int i = 0; i < r.W(); ++i) {
      if (m[i] != 0) {
        dst[i] = Over(PremultipliedColor(color, m[i]), dst[i], w);
      }
    }
  }
}
