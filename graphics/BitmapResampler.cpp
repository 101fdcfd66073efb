/*
 * Resizes a filmstrip by area averaging, one frame at a time. Taps works out, once for columns and
 * once for rows, which source pixels each target pixel covers and with what share; both lists
 * serve every frame, as all frames have one size. Each target row is summed in floats from the
 * products of the two shares, and Pack rounds it to bytes only at the end.
 */
#include "graphics/BitmapResampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The source pixels one target pixel covers along a line, with their shares.
struct Tap {
  int first = 0;
  std::vector<float> shares;
};

// The shares of a target pixel add up to about 1, so a flat colour keeps its value. From 3 pixels
// to 2 the ratio is 1.5: target 0 takes sources 0 and 1 with shares 2/3 and 1/3, target 1 takes
// sources 1 and 2 with 1/3 and 2/3.
std::vector<Tap> Taps(int sourceSize, int targetSize) {
  std::vector<Tap> taps(static_cast<std::size_t>(targetSize));
  const double ratio = static_cast<double>(sourceSize) / targetSize;
  for (int i = 0; i < targetSize; ++i) {
    const double start = i * ratio;
    const double end = std::min<double>(sourceSize, (i + 1) * ratio);
    Tap& tap = taps[static_cast<std::size_t>(i)];
    tap.first = static_cast<int>(start);
    for (int j = tap.first; j < sourceSize && j < end; ++j) {
      const double covered = std::min<double>(j + 1, end) - std::max<double>(j, start);
      tap.shares.push_back(static_cast<float>(covered / (end - start)));
    }
  }
  return taps;
}

using Channels = std::array<float, 4>;

Channels Unpack(std::uint32_t p) {
  return {static_cast<float>(p >> 24), static_cast<float>((p >> 16) & 0xFF), static_cast<float>((p >> 8) & 0xFF),
          static_cast<float>(p & 0xFF)};
}

std::uint32_t Pack(const Channels& c) {
  auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  // A premultiplied channel never exceeds its alpha.
  const std::uint32_t a = byte(c[0]);
  return (a << 24) | (std::min(a, byte(c[1])) << 16) | (std::min(a, byte(c[2])) << 8) | std::min(a, byte(c[3]));
}

}  // namespace

std::unique_ptr<BitmapImage> BitmapResampler::Resample(const BitmapImage& source, int frames, bool framesAreHorizontal,
                                                       int frameW, int frameH) {
  frames = std::max(1, frames);
  // A remainder is dropped: a strip 100 pixels wide with 3 frames gives 33 each, and its last
  // column is not read.
  const int srcW = framesAreHorizontal ? source.Width() / frames : source.Width();
  const int srcH = framesAreHorizontal ? source.Height() : source.Height() / frames;
  const int outW = framesAreHorizontal ? frameW * frames : frameW;
  const int outH = framesAreHorizontal ? frameH : frameH * frames;
  // A strip with fewer pixels along it than frames has a frame size of 0 and is refused here.
  if (srcW <= 0 || srcH <= 0 || frameW <= 0 || frameH <= 0 || outW > BitmapImage::kMaxSide ||
      outH > BitmapImage::kMaxSide) {
    return nullptr;
  }
  const std::vector<Tap> across = Taps(srcW, frameW);
  const std::vector<Tap> down = Taps(srcH, frameH);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH));
  std::vector<Channels> row(static_cast<std::size_t>(frameW));
  for (int f = 0; f < frames; ++f) {
    const int srcX0 = framesAreHorizontal ? f * srcW : 0;
    const int srcY0 = framesAreHorizontal ? 0 : f * srcH;
    const int outX0 = framesAreHorizontal ? f * frameW : 0;
    const int outY0 = framesAreHorizontal ? 0 : f * frameH;
    for (int y = 0; y < frameH; ++y) {
      // The sums are reused from row to row, so they must start at zero each time.
      std::fill(row.begin(), row.end(), Channels{});
      const Tap& vertical = down[static_cast<std::size_t>(y)];
      for (std::size_t v = 0; v < vertical.shares.size(); ++v) {
        // Taps count from a frame's own corner; srcX0 and srcY0 shift them to frame f, so reads
        // stay inside it.
        const std::uint32_t* line = source.Row(srcY0 + vertical.first + static_cast<int>(v)) + srcX0;
        for (int x = 0; x < frameW; ++x) {
          const Tap& horizontal = across[static_cast<std::size_t>(x)];
          for (std::size_t h = 0; h < horizontal.shares.size(); ++h) {
            const Channels c = Unpack(line[horizontal.first + static_cast<int>(h)]);
            const float share = vertical.shares[v] * horizontal.shares[h];
            for (std::size_t k = 0; k < 4; ++k) {
              row[static_cast<std::size_t>(x)][k] += share * c[k];
            }
          }
        }
      }
      std::uint32_t* out = pixels.data() + static_cast<std::size_t>(outY0 + y) * static_cast<std::size_t>(outW) +
                           static_cast<std::size_t>(outX0);
      for (int x = 0; x < frameW; ++x) {
        out[x] = Pack(row[static_cast<std::size_t>(x)]);
      }
    }
  }
  return std::make_unique<BitmapImage>(outW, outH, std::move(pixels));
}
