/*
 * Paints a two-position switch as a filmstrip, its frames stacked from the top. For each frame the
 * public method sets the clip and scale, then the housing, the coloured slot and the lever are
 * painted back to front, each covering part of the one before. The state changes only the slot's
 * colour and the lever's side. Positions are in 1x units within one frame, so the painters need no
 * knowledge of frame or scale.
 */
#include "tools/artwork/SwitchArt.h"

#include "plugin/EditorLayout.h"
#include "tools/artwork/Canvas.h"
#include "tools/artwork/Palette.h"
#include "tools/artwork/Shapes.h"

namespace artwork {
namespace {

namespace pal = palette;

// The housing: a pill cut into the panel.
constexpr double kHouseX = 3.0;
constexpr double kHouseY = 4.5;
constexpr double kHouseW = 47.0;
constexpr double kHouseH = 23.0;
// The coloured slot inside it, and the lever that slides over the slot.
constexpr double kSlotInset = 3.0;
constexpr double kLeverW = 23.0;
// Smaller than the slot's inset, so the lever is 20 high against the slot's 17 and overlaps it by
// 1.5 above and below.
constexpr double kLeverInset = 1.5;

void DrawHousing(cairo_t* cr) {
  const double r = kHouseH / 2;
  // Lit lower lip, dark upper lip: a recess under a light from above.
  RoundedRect(cr, kHouseX - 1.0, kHouseY - 1.0, kHouseW + 2.0, kHouseH + 2.4, r + 1.0);
  // The gradient spans exactly the lip shape, 3.5 to 28.9. The housing painted over it leaves a
  // rim of 1 at the top and sides and 1.4 below.
  cairo_pattern_t* lip = cairo_pattern_create_linear(0, kHouseY - 1, 0, kHouseY + kHouseH + 1.4);
  cairo_pattern_add_color_stop_rgba(lip, 0.0, 0, 0, 0, 0.50);
  cairo_pattern_add_color_stop_rgba(lip, 0.6, 0, 0, 0, 0.25);
  cairo_pattern_add_color_stop_rgba(lip, 1.0, 1, 1, 1, 0.30);
  cairo_set_source(cr, lip);
  cairo_fill(cr);
  cairo_pattern_destroy(lip);
  RoundedRect(cr, kHouseX, kHouseY, kHouseW, kHouseH, r);
  cairo_pattern_t* inside = cairo_pattern_create_linear(0, kHouseY, 0, kHouseY + kHouseH);
  cairo_pattern_add_color_stop_rgb(inside, 0.0, 0.03, 0.035, 0.03);
  cairo_pattern_add_color_stop_rgb(inside, 1.0, 0.13, 0.14, 0.13);
  cairo_set_source(cr, inside);
  cairo_fill(cr);
  cairo_pattern_destroy(inside);
}

void DrawSlot(cairo_t* cr, bool on) {
  const pal::Rgb colour = on ? pal::kSwitchOn : pal::kSwitchOff;
  const double x = kHouseX + kSlotInset;
  const double y = kHouseY + kSlotInset;
  const double w = kHouseW - 2 * kSlotInset;
  const double h = kHouseH - 2 * kSlotInset;
  RoundedRect(cr, x, y, w, h, h / 2);
  cairo_pattern_t* glow = cairo_pattern_create_linear(0, y, 0, y + h);
  pal::AddStop(glow, 0.0, pal::Scale(colour, 0.55));
  pal::AddStop(glow, 0.35, colour);
  pal::AddStop(glow, 1.0, pal::Mix(colour, {1, 1, 1}, 0.30));
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  // The slot's top edge lies in the shadow of the housing.
  RoundedRect(cr, x, y, w, h, h / 2);
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_stroke(cr);
}

void DrawLeverShadow(cairo_t* cr, double x, double y, double w, double h) {
  // Three overlapping faint layers, widest first, darken towards the lever and give a soft edge.
  // Where all three overlap, the black reaches about 0.41.
  for (int i = 3; i >= 1; --i) {
    RoundedRect(cr, x + pal::kShadowDx + 0.2 * i, y + pal::kShadowDy + 0.2 * i, w + 0.4 * i, h, h / 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.16);
    cairo_fill(cr);
  }
}

void DrawGripLines(cairo_t* cr, double cx, double y, double h) {
  cairo_set_line_width(cr, 1.0);
  for (int i = -1; i <= 1; ++i) {
    const double x = cx + i * 3.5;
    cairo_set_source_rgba(cr, 0, 0, 0, 0.30);
    cairo_move_to(cr, x, y + 5.5);
    cairo_line_to(cr, x, y + h - 5.5);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_move_to(cr, x + 1, y + 5.5);
    cairo_line_to(cr, x + 1, y + h - 5.5);
    cairo_stroke(cr);
  }
}

void DrawLever(cairo_t* cr, bool on) {
  const double y = kHouseY + kLeverInset;
  const double h = kHouseH - 2 * kLeverInset;
  const double left = kHouseX + kLeverInset;
  // The left edge is at 4.5 when off and 25.5 when on, which leaves 19.5 of the slot's colour
  // showing on the opposite side.
  const double x = on ? kHouseX + kHouseW - kLeverInset - kLeverW : left;
  DrawLeverShadow(cr, x, y, kLeverW, h);
  RoundedRect(cr, x, y, kLeverW, h, h / 2);
  cairo_pattern_t* metal = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgb(metal, 0.0, 0.96, 0.96, 0.94);
  cairo_pattern_add_color_stop_rgb(metal, 0.5, 0.80, 0.81, 0.80);
  cairo_pattern_add_color_stop_rgb(metal, 1.0, 0.56, 0.57, 0.56);
  cairo_set_source(cr, metal);
  cairo_fill(cr);
  cairo_pattern_destroy(metal);
  // Inset by half the line width, so the outline stays inside the lever's edge.
  RoundedRect(cr, x + 0.5, y + 0.5, kLeverW - 1, h - 1, (h - 1) / 2);
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_stroke(cr);
  // Each dark line has a light one 1 to its right; the half step back centres the pairs on the
  // lever.
  DrawGripLines(cr, x + kLeverW / 2 - 0.5, y, h);
}

}  // namespace

void SwitchArt::DrawFrame(cairo_t* cr, bool on) const {
  DrawHousing(cr);
  DrawSlot(cr, on);
  DrawLever(cr, on);
}

void SwitchArt::Draw(Canvas& strip) const {
  cairo_t* cr = strip.Context();
  for (int frame = 0; frame < EditorLayout::kSwitchFrames; ++frame) {
    // A clip can only shrink until it is restored; without this pair the second frame would be
    // clipped to nothing.
    cairo_save(cr);
    // The frames start on whole pixels of the image, as the knobs' do.
    const double frameHeight = static_cast<double>(strip.Height()) / EditorLayout::kSwitchFrames;
    // Offset and clip are set in image pixels, so the scale must come after them.
    cairo_identity_matrix(cr);
    cairo_translate(cr, 0, frame * frameHeight);
    cairo_rectangle(cr, 0, 0, strip.Width(), frameHeight);
    cairo_clip(cr);
    cairo_scale(cr, strip.Scale(), strip.Scale());
    DrawFrame(cr, frame == 1);
    cairo_restore(cr);
  }
  strip.Check();
}

}  // namespace artwork
