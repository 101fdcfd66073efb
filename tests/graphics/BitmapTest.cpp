/*
 * Encodes small PNGs in memory, decodes them and checks the resulting pixels, then checks the
 * cache that keeps decoded images by identifier. The cache is one shared instance, so its tests
 * use identifiers of their own and compare the decode count with its value at the start. A failed
 * decode yields a null pointer at both levels.
 */
#include "graphics/BitmapCache.h"
#include "graphics/BitmapImage.h"
#include "tests/graphics/TestPng.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(BitmapImage, DecodesRgbaIntoPremultipliedNativePixels) {
  const std::vector<std::uint32_t> pixels = {0xFFFF0000u, 0x80FFFFFFu, 0x00123456u, 0xFF0000FFu};
  const auto png = TestPng::Encode(2, 2, pixels);
  const auto image = BitmapImage::DecodePng(png.data(), png.size());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 2);
  EXPECT_EQ(image->Height(), 2);
  EXPECT_EQ(image->Row(0)[0], 0xFFFF0000u);
  // Premultiplying scales each colour by alpha: 255 * 128 / 255 is 128, or 0x80. At alpha 0 the
  // colour is lost altogether.
  EXPECT_EQ(image->Row(0)[1], 0x80808080u);
  EXPECT_EQ(image->Row(1)[0], 0x00000000u);
  EXPECT_EQ(image->Row(1)[1], 0xFF0000FFu);
}

TEST(BitmapImage, RgbWithoutAlphaIsOpaque) {
  const auto png = TestPng::Encode(1, 1, {0x00102030u}, false);
  const auto image = BitmapImage::DecodePng(png.data(), png.size());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Row(0)[0], 0xFF102030u);
}

TEST(BitmapImage, DataThatIsNoPngIsRefused) {
  const unsigned char junk[] = "not a png at all";
  EXPECT_EQ(BitmapImage::DecodePng(junk, sizeof junk), nullptr);
  EXPECT_EQ(BitmapImage::DecodePng(nullptr, 0), nullptr);
  auto png = TestPng::Encode(4, 4, std::vector<std::uint32_t>(16, 0xFF00FF00u));
  // The remaining half still begins with a valid PNG signature, so the refusal has to come from
  // the data running out.
  png.resize(png.size() / 2);
  EXPECT_EQ(BitmapImage::DecodePng(png.data(), png.size()), nullptr) << "a cut file";
}

TEST(BitmapCache, EachIdentifierIsDecodedOnceAcrossThreads) {
  const auto png = TestPng::Encode(8, 8, std::vector<std::uint32_t>(64, 0xFF336699u));
  BitmapCache& cache = BitmapCache::Instance();
  const int before = cache.DecodeCount();
  std::vector<const BitmapImage*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // Each thread writes its own element and the vector keeps its size, so the results need no
    // lock.
    threads.emplace_back([&, i] { seen[i] = cache.FindOrDecode(9001, png.data(), png.size()); });
  }
  for (auto& t : threads) {
    t.join();
  }
  EXPECT_EQ(cache.DecodeCount(), before + 1);
  for (const BitmapImage* image : seen) {
    EXPECT_EQ(image, seen[0]);
  }
  EXPECT_EQ(cache.Find(9001), seen[0]);
}

TEST(BitmapCache, FailedDecodeCachesNothing) {
  const unsigned char junk[] = "junk";
  BitmapCache& cache = BitmapCache::Instance();
  EXPECT_EQ(cache.FindOrDecode(9002, junk, sizeof junk), nullptr);
  EXPECT_EQ(cache.Find(9002), nullptr);
  const auto png = TestPng::Encode(1, 1, {0xFF000000u});
  // The failure is not remembered: good data under the same identifier decodes.
  EXPECT_NE(cache.FindOrDecode(9002, png.data(), png.size()), nullptr);
}
