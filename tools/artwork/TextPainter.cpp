/*
 * Places captions by their measured ink and paints each twice, a translucent black copy under the
 * coloured one. The public draw calls turn an anchor into a pen x and meet in Draw. Measure and
 * Draw both call mFont.Use first, so neither relies on the size an earlier caption used.
 */
#include "tools/artwork/TextPainter.h"

#include <cmath>

#include "tools/artwork/Font.h"

namespace artwork {

cairo_text_extents_t TextPainter::Measure(const char* text, double size) const {
  mFont.Use(mContext, size);
  cairo_text_extents_t extents;
  cairo_text_extents(mContext, text, &extents);
  return extents;
}

double TextPainter::Advance(const char* text, double size) const { return Measure(text, size).x_advance; }

double TextPainter::InkWidth(const char* text, double size) const { return Measure(text, size).width; }

void TextPainter::DrawLeft(const char* text, double size, double x, double baseline, palette::Rgb colour) const {
  Draw(text, size, x - Measure(text, size).x_bearing, baseline, colour);
}

void TextPainter::DrawRight(const char* text, double size, double right, double baseline, palette::Rgb colour) const {
  const cairo_text_extents_t e = Measure(text, size);
  // With x_bearing 1, width 20 and right 100 the pen goes to 79, so the ink spans 80 to 100.
  Draw(text, size, right - e.x_bearing - e.width, baseline, colour);
}

void TextPainter::DrawCentred(const char* text, double size, double cx, double baseline, palette::Rgb colour) const {
  const cairo_text_extents_t e = Measure(text, size);
  Draw(text, size, cx - e.x_bearing - e.width / 2, baseline, colour);
}

void TextPainter::Draw(const char* text, double size, double x, double baseline, palette::Rgb colour) const {
  // The baseline on a whole pixel of the image, at any scale.
  double deviceX = x;
  double y = baseline;
  // At a scale of 1.5 a baseline of 11 lies at 16.5 device pixels, rounds to 17 and comes back as
  // 11.33; x passes through unrounded.
  cairo_user_to_device(mContext, &deviceX, &y);
  y = std::round(y);
  cairo_device_to_user(mContext, &deviceX, &y);
  mFont.Use(mContext, size);
  cairo_set_source_rgba(mContext, 0, 0, 0, 0.55);
  cairo_move_to(mContext, x + palette::kShadowDx * 0.6, y + 1.0);
  cairo_show_text(mContext, text);
  palette::Set(mContext, colour);
  cairo_move_to(mContext, x, y);
  cairo_show_text(mContext, text);
}

}  // namespace artwork
