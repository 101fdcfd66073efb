#pragma once
#include <cairo.h>

#include <string>

namespace artwork {

// A font face found through fontconfig, for cairo. Only the file is taken
// from the match, never the machine's rendering preferences (hinting,
// sub-pixel order), so the captions come out the same on every machine with
// the same font file.
class Font {
public:
  // Throws when fontconfig offers another family than the one asked for:
  // a substitute would change every caption of the committed images.
  Font(const std::string& family, bool bold);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Selects this face at `size` pixels with fixed grey-scale anti-aliasing.
  void Use(cairo_t* context, double size) const;

private:
  cairo_font_face_t* mFace = nullptr;
};

}  // namespace artwork
