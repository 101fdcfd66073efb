#pragma once

#include "graphics/IColor.h"
#include "graphics/IRECT.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class PixelBuffer;

// A face at one size with its printable ASCII glyphs rendered once. Faces
// come from fontconfig (the face it offers for the name, so "Verdana" finds a
// metric-compatible sans where Verdana is missing) through FreeType, are
// shared by the whole process and never change, so any thread may draw with
// them.
class Font {
public:
  struct Glyph {
    int width = 0;
    int height = 0;
    int left = 0;     // from the pen position to the bitmap's left edge
    int top = 0;      // from the baseline up to the bitmap's top edge
    int advance = 0;  // pixels
    std::vector<std::uint8_t> coverage;
  };

  // The cached face, made on first request; null when fontconfig or FreeType
  // finds none. cellHeight is ascent plus descent in pixels.
  static const Font* Get(const char* name, int cellHeight, bool bold, bool italic, bool antiAliased);

  // Pixels from the pen's start to its end for the text; characters outside
  // printable ASCII count as '?'.
  int TextWidth(const char* text) const;
  int Ascent() const { return mAscent; }
  int Descent() const { return mDescent; }
  const std::string& FamilyName() const { return mFamily; }

  // Draws the text horizontally aligned in rect (0 near, 1 centre, 2 far),
  // vertically centred, clipped to rect.
  void Draw(PixelBuffer& buffer, const char* text, const IRECT& rect, int align, IColor color, float weight) const;

private:
  Font() = default;
  static const Font* Load(const char* name, int cellHeight, bool bold, bool italic, bool antiAliased);
  const Glyph& GlyphFor(char c) const;

  static constexpr int kFirst = 32;
  static constexpr int kLast = 126;
  std::array<Glyph, kLast - kFirst + 1> mGlyphs;
  int mAscent = 0;
  int mDescent = 0;
  std::string mFamily;
};
