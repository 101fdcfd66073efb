// Faces through fontconfig and FreeType, where the system has no font
// rasteriser of its own for us (Linux).
#include "graphics/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

namespace {

// The file and face index fontconfig picks for the request.
// A configuration of our own, kept for the process: the host may use
// fontconfig's default one itself, and we neither change nor finish it.
FcConfig* Config() {
  static FcConfig* config = FcInitLoadConfigAndFonts();
  return config;
}

bool MatchFont(const char* name, bool bold, bool italic, std::string& file, int& index, std::string& family) {
  FcConfig* config = Config();
  if (!config) {
    return false;
  }
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) {
    return false;
  }
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) {
    return false;
  }
  FcChar8* path = nullptr;
  FcChar8* familyName = nullptr;
  int faceIndex = 0;
  const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  if (found) {
    file = reinterpret_cast<const char*>(path);
    FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex);
    index = faceIndex;
    if (FcPatternGetString(match, FC_FAMILY, 0, &familyName) == FcResultMatch && familyName) {
      family = reinterpret_cast<const char*>(familyName);
    }
  }
  FcPatternDestroy(match);
  return found;
}

// Created once and kept while the module is loaded; faces are done as soon
// as their glyphs are read. A host that unloads the module gets the library
// back: nothing would point at it any more.
class FreeTypeLibrary {
public:
  FreeTypeLibrary() {
    if (FT_Init_FreeType(&mLibrary) != 0) {
      mLibrary = nullptr;
    }
  }
  ~FreeTypeLibrary() {
    if (mLibrary) {
      FT_Done_FreeType(mLibrary);
    }
  }
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
  FT_Library Get() const { return mLibrary; }

private:
  FT_Library mLibrary = nullptr;
};

FT_Library Library() {
  static const FreeTypeLibrary library;
  return library.Get();
}

void CopyBitmap(const FT_Bitmap& bitmap, Font::Glyph& glyph) {
  glyph.width = static_cast<int>(bitmap.width);
  glyph.height = static_cast<int>(bitmap.rows);
  glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height), 0);
  for (int y = 0; y < glyph.height; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    for (int x = 0; x < glyph.width; ++x) {
      const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
      const std::uint8_t c = mono ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
      glyph.coverage[static_cast<std::size_t>(y * glyph.width + x)] = c;
    }
  }
}

}  // namespace

const Font* Font::Load(const char* name, int cellHeight, bool bold, bool italic, bool antiAliased) {
  std::string file;
  std::string family;
  int index = 0;
  FT_Library library = Library();
  if (!library || !MatchFont(name, bold, italic, file, index, family)) {
    return nullptr;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), index, &face) != 0) {
    return nullptr;
  }
  // Ascent plus descent is the requested height, as a Windows font height.
  FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, cellHeight * 64, 0, 0};
  std::unique_ptr<Font> font(new Font());
  if (FT_Request_Size(face, &request) == 0) {
    font->mFamily = family;
    font->mAscent = static_cast<int>((face->size->metrics.ascender + 63) / 64);
    font->mDescent = static_cast<int>((-face->size->metrics.descender + 63) / 64);
    const FT_Int32 flags = FT_LOAD_RENDER | (antiAliased ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO);
    for (int c = kFirst; c <= kLast; ++c) {
      Glyph& glyph = font->mGlyphs[static_cast<std::size_t>(c - kFirst)];
      if (FT_Load_Char(face, static_cast<FT_ULong>(c), flags) != 0) {
        continue;
      }
      const FT_GlyphSlot slot = face->glyph;
      CopyBitmap(slot->bitmap, glyph);
      glyph.left = slot->bitmap_left;
      glyph.top = slot->bitmap_top;
      glyph.advance = static_cast<int>((slot->advance.x + 32) / 64);
    }
  } else {
    font.reset();
  }
  FT_Done_Face(face);
  return font.release();
}
