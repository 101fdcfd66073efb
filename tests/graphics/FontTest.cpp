/*
 * Checks font lookup, metrics and drawing by measuring the pixels that text leaves on a white
 * buffer. Ink reduces a buffer to the box around its non-white pixels, and the tests compare that
 * box with the rectangle given to Draw. Exact glyph shapes are not compared, since the face
 * depends on the fonts installed.
 */
#include "graphics/Font.h"
#include "graphics/PixelBuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bounding box of pixels that differ from white.
IRECT Ink(const PixelBuffer& buffer) {
  IRECT box;
  for (int y = 0; y < buffer.Height(); ++y) {
    for (int x = 0; x < buffer.Width(); ++x) {
      if (buffer.Pixel(x, y) != 0xFFFFFFFFu) {
        // The right and bottom edges are exclusive, so a single pixel makes a box of size 1 by 1.
        box = box.Union(IRECT(x, y, x + 1, y + 1));
      }
    }
  }
  return box;
}

}  // namespace

TEST(Font, VerdanaBoldResolvesToVerdanaOrTheFaceFontconfigOffers) {
  const Font* font = Font::Get("Verdana", 10, true, false, true);
  ASSERT_NE(font, nullptr) << "install fonts-dejavu-core";
  EXPECT_TRUE(font->FamilyName() == "Verdana" || font->FamilyName() == "DejaVu Sans") << font->FamilyName();
  EXPECT_EQ(font, Font::Get("Verdana", 10, true, false, true)) << "one face per process and request";
  EXPECT_NEAR(font->Ascent() + font->Descent(), 10, 1) << "the size is the cell height";
  EXPECT_GT(font->TextWidth("10.0 ms"), font->TextWidth("10.0"));
}

TEST(Font, TextIsCentredInItsRectangleAndClippedToIt) {
  const Font* font = Font::Get("Verdana", 10, true, false, true);
  ASSERT_NE(font, nullptr);
  PixelBuffer buffer(80, 30);
  buffer.Fill(IRECT(0, 0, 80, 30), IColor(255, 255, 255, 255));
  const IRECT rect(10, 5, 60, 25);
  font->Draw(buffer, "25.8 ms", rect, 1, IColor(255, 0, 0, 0), 1.0f);
  const IRECT ink = Ink(buffer);
  ASSERT_FALSE(ink.Empty());
  EXPECT_NEAR((ink.L + ink.R) / 2.0, (rect.L + rect.R) / 2.0, 1.5);
  // The vertical tolerance is wider because this text has no descenders, so its ink sits off the
  // middle of the line.
  EXPECT_NEAR((ink.T + ink.B) / 2.0, (rect.T + rect.B) / 2.0, 2.0);
  // The intersection equals the ink only if the ink lies wholly inside the rectangle.
  EXPECT_EQ(ink.Intersect(rect), ink);

  PixelBuffer narrow(80, 30);
  narrow.Fill(IRECT(0, 0, 80, 30), IColor(255, 255, 255, 255));
  // Fourteen characters cannot fit into 10 pixels, so clipping has to cut them.
  font->Draw(narrow, "100000000000.0", IRECT(30, 5, 40, 25), 1, IColor(255, 0, 0, 0), 1.0f);
  EXPECT_EQ(Ink(narrow).Intersect(IRECT(30, 5, 40, 25)), Ink(narrow)) << "nothing spills out";
}
