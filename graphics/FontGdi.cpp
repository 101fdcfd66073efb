// Faces through GDI on Windows: the system's own rasteriser, as the editor's
// text looks in every other Windows program.
#include "graphics/Font.h"

#include <windows.h>

#include <memory>
#include <vector>

namespace {

// GGO_GRAY8_BITMAP gives 65 levels (0-64); rows of both formats are padded
// to four bytes.
void CopyGlyph(const std::vector<unsigned char>& bits, const GLYPHMETRICS& metrics, bool antiAliased,
               Font::Glyph& glyph) {
  glyph.width = static_cast<int>(metrics.gmBlackBoxX);
  glyph.height = static_cast<int>(metrics.gmBlackBoxY);
  glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height), 0);
  // Bytes in one padded row: a glyph 10 pixels wide takes 12 bytes in grey, and 4 at one bit a
  // pixel, since (10 + 31) / 32 is 1.
  const int pitch = antiAliased ? (glyph.width + 3) & ~3 : ((glyph.width + 31) / 32) * 4;
  // Fewer bytes than the box needs leaves the coverage zeroed at its full size, so the loop never
  // reads past the end of bits.
  if (bits.size() < static_cast<std::size_t>(pitch) * static_cast<std::size_t>(glyph.height)) {
    return;
  }
  for (int y = 0; y < glyph.height; ++y) {
    const unsigned char* row = bits.data() + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = 0; x < glyph.width; ++x) {
      // Scales 0-64 to 0-255 with rounding: level 32 gives 8192 / 64 = 128, level 64 gives 255. In
      // the one-bit format the leftmost pixel is the highest bit.
      const int level = antiAliased ? (row[x] * 255 + 32) / 64 : ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255;
      glyph.coverage[static_cast<std::size_t>(y * glyph.width + x)] = static_cast<std::uint8_t>(level);
    }
  }
}

void LoadGlyph(HDC dc, int c, bool antiAliased, Font::Glyph& glyph) {
  const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  const UINT format = antiAliased ? GGO_GRAY8_BITMAP : GGO_BITMAP;
  GLYPHMETRICS metrics{};
  // Without a buffer the call only reports the bytes needed and fills the metrics; the second call
  // fetches the bitmap.
  const DWORD size = GetGlyphOutlineA(dc, static_cast<UINT>(c), format, &metrics, 0, nullptr, &identity);
  if (size == GDI_ERROR) {
    return;
  }
  // Set before the bitmap is fetched, so a space, or a glyph whose second call fails, still moves
  // the pen.
  glyph.advance = metrics.gmCellIncX;
  if (size == 0) {
    return;  // a blank glyph: only its advance counts
  }
  std::vector<unsigned char> bits(size);
  if (GetGlyphOutlineA(dc, static_cast<UINT>(c), format, &metrics, size, bits.data(), &identity) == GDI_ERROR) {
    return;
  }
  CopyGlyph(bits, metrics, antiAliased, glyph);
  glyph.left = metrics.gmptGlyphOrigin.x;
  glyph.top = metrics.gmptGlyphOrigin.y;
}

}  // namespace

// Renders the glyphs in a memory device context, which needs no window. Returns null if the
// context, the font or its metrics can't be had; otherwise the caller takes over the raw pointer.
const Font* Font::Load(const char* name, int cellHeight, bool bold, bool italic, bool antiAliased) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) {
    return nullptr;
  }
  // A positive height is the cell: ascent plus descent.
  HFONT face =
      CreateFontA(cellHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                  OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, antiAliased ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY,
                  DEFAULT_PITCH | FF_DONTCARE, name);
  std::unique_ptr<Font> font;
  if (face) {
    // The earlier font is selected back before DeleteObject, because a font must not be deleted
    // while a context holds it.
    HGDIOBJ previous = SelectObject(dc, face);
    TEXTMETRICA metrics{};
    if (GetTextMetricsA(dc, &metrics)) {
      font.reset(new Font());
      font->mAscent = metrics.tmAscent;
      font->mDescent = metrics.tmDescent;
      char family[LF_FACESIZE] = {};
      // GDI may substitute another face for the requested name, so the family is asked for after
      // selection.
      if (GetTextFaceA(dc, LF_FACESIZE, family) > 0) {
        font->mFamily = family;
      }
      for (int c = kFirst; c <= kLast; ++c) {
        LoadGlyph(dc, c, antiAliased, font->mGlyphs[static_cast<std::size_t>(c - kFirst)]);
      }
    }
    SelectObject(dc, previous);
    DeleteObject(face);
  }
  DeleteDC(dc);
  return font.release();
}
