#pragma once
#include <cairo.h>

#include "tools/artwork/Palette.h"

namespace artwork {

class Font;

// Captions printed on the panel: each with a soft shadow under it, from the
// one light above. Baselines are snapped to whole pixels so that the
// hinted glyphs stay sharp.
class TextPainter {
public:
  TextPainter(cairo_t* context, const Font& font) : mContext(context), mFont(font) {}

  void DrawLeft(const char* text, double size, double x, double baseline, palette::Rgb colour) const;
  void DrawRight(const char* text, double size, double right, double baseline, palette::Rgb colour) const;
  // Centred on the ink, not on the advance, so that captions sit visually
  // in the middle of their control.
  void DrawCentred(const char* text, double size, double cx, double baseline, palette::Rgb colour) const;

  double Advance(const char* text, double size) const;
  double InkWidth(const char* text, double size) const;

private:
  cairo_text_extents_t Measure(const char* text, double size) const;
  void Draw(const char* text, double size, double x, double baseline, palette::Rgb colour) const;

  cairo_t* mContext;
  const Font& mFont;
};

}  // namespace artwork
