#include "tools/artwork/PanelArt.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "plugin/EditorLayout.h"
#include "tools/artwork/Canvas.h"
#include "tools/artwork/Font.h"
#include "tools/artwork/Palette.h"
#include "tools/artwork/Rng.h"
#include "tools/artwork/Shapes.h"
#include "tools/artwork/TextPainter.h"

namespace artwork {
namespace {

using lay = EditorLayout;
namespace pal = palette;

constexpr double kCaptionSize = 11.0;
constexpr double kSmallSize = 8.0;
constexpr double kTitleSize = 16.0;
// Caption baselines: under the value windows of each row, and in the
// middle of the value-window height for the marks and switch captions.
constexpr double kUpperCaptionBaseline = 103.5;
constexpr double kLowerCaptionBaseline = 188.5;
constexpr double kValueWindowInset = 1.5;
constexpr double kValueWindowWidth = 60.0;

void DrawBase(cairo_t* cr) {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, lay::kHeight);
  pal::AddStop(gradient, 0.0, pal::kPanelTop);
  pal::AddStop(gradient, 1.0, pal::kPanelBottom);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);
}

// Full-height streaks of a brushed finish: every column a little lighter or
// darker, with the variation smoothed over a few columns so that it reads as
// grain and not as noise.
void DrawColumnGrain(cairo_t* cr, Rng& rng) {
  double slow = 0.0;
  for (int x = 0; x < lay::kWidth; ++x) {
    slow = 0.85 * slow + 0.15 * rng.Uniform(-1.0, 1.0);
    const double fine = rng.Uniform(-1.0, 1.0);
    const double shade = 2.2 * slow + 0.45 * fine;
    if (shade >= 0) {
      cairo_set_source_rgba(cr, 1, 1, 1, 0.045 * shade);
    } else {
      cairo_set_source_rgba(cr, 0, 0, 0, -0.06 * shade);
    }
    cairo_rectangle(cr, x, 0, 1, lay::kHeight);
    cairo_fill(cr);
  }
}

// Streaks that fade in and out along their length, as on brushed metal.
void DrawStreaks(cairo_t* cr, Rng& rng, int count, double maxAlpha) {
  for (int i = 0; i < count; ++i) {
    const double x = rng.Uniform(0, lay::kWidth);
    const double width = rng.Uniform(0.4, 1.6);
    const double length = rng.Uniform(25, 230);
    const double top = rng.Uniform(-length * 0.5, lay::kHeight - length * 0.5);
    const double alpha = rng.Uniform(0.25, 1.0) * maxAlpha;
    const double tone = rng.Chance(0.55) ? 1.0 : 0.0;
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, top, 0, top + length);
    cairo_pattern_add_color_stop_rgba(fade, 0.0, tone, tone, tone, 0.0);
    cairo_pattern_add_color_stop_rgba(fade, 0.5, tone, tone, tone, alpha);
    cairo_pattern_add_color_stop_rgba(fade, 1.0, tone, tone, tone, 0.0);
    cairo_set_source(cr, fade);
    cairo_rectangle(cr, x, top, width, length);
    cairo_fill(cr);
    cairo_pattern_destroy(fade);
  }
}

// Light falls from the top: the upper part of the panel a touch brighter,
// the edges a touch darker.
void DrawShading(cairo_t* cr) {
  cairo_pattern_t* sheen = cairo_pattern_create_linear(0, 0, 0, lay::kHeight);
  cairo_pattern_add_color_stop_rgba(sheen, 0.0, 1, 1, 1, 0.07);
  cairo_pattern_add_color_stop_rgba(sheen, 0.45, 1, 1, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(sheen, 1.0, 0, 0, 0, 0.10);
  cairo_set_source(cr, sheen);
  cairo_paint(cr);
  cairo_pattern_destroy(sheen);
  cairo_pattern_t* sides = cairo_pattern_create_linear(0, 0, lay::kWidth, 0);
  cairo_pattern_add_color_stop_rgba(sides, 0.0, 0, 0, 0, 0.16);
  cairo_pattern_add_color_stop_rgba(sides, 0.06, 0, 0, 0, 0.0);
  cairo_pattern_add_color_stop_rgba(sides, 0.94, 0, 0, 0, 0.0);
  cairo_pattern_add_color_stop_rgba(sides, 1.0, 0, 0, 0, 0.16);
  cairo_set_source(cr, sides);
  cairo_paint(cr);
  cairo_pattern_destroy(sides);
}

// A raised edge all round: lit along the top and left, shaded along the
// bottom and right.
void DrawBevel(cairo_t* cr) {
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
  cairo_move_to(cr, 0.5, lay::kHeight - 1);
  cairo_line_to(cr, 0.5, 0.5);
  cairo_line_to(cr, lay::kWidth - 1, 0.5);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_move_to(cr, 1, lay::kHeight - 0.5);
  cairo_line_to(cr, lay::kWidth - 0.5, lay::kHeight - 0.5);
  cairo_line_to(cr, lay::kWidth - 0.5, 1);
  cairo_stroke(cr);
}

// An engraved line: a dark cut with its lit lower or right lip.
void DrawGroove(cairo_t* cr, double x0, double y0, double x1, double y1) {
  const bool vertical = x0 == x1;
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.30);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
  cairo_move_to(cr, x0 + (vertical ? 1 : 0), y0 + (vertical ? 0 : 1));
  cairo_line_to(cr, x1 + (vertical ? 1 : 0), y1 + (vertical ? 0 : 1));
  cairo_stroke(cr);
}

void DrawGrooves(cairo_t* cr) {
  DrawGroove(cr, 156.5, 30, 156.5, 190);
  DrawGroove(cr, 563.5, 30, 563.5, 190);
  DrawGroove(cr, 22, 108.5, 557, 108.5);
}

void DrawScrew(cairo_t* cr, double cx, double cy, double slotAngle) {
  const double r = 4.2;
  cairo_arc(cr, cx + pal::kShadowDx, cy + pal::kShadowDy, r + 0.6, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  cairo_pattern_t* metal = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
  cairo_pattern_add_color_stop_rgb(metal, 0.0, 0.88, 0.89, 0.86);
  cairo_pattern_add_color_stop_rgb(metal, 1.0, 0.40, 0.42, 0.40);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_source(cr, metal);
  cairo_fill(cr);
  cairo_pattern_destroy(metal);
  const double dx = std::cos(slotAngle) * (r - 0.9);
  const double dy = std::sin(slotAngle) * (r - 0.9);
  cairo_set_line_width(cr, 1.3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_source_rgba(cr, 0.12, 0.13, 0.12, 0.9);
  cairo_move_to(cr, cx - dx, cy - dy);
  cairo_line_to(cr, cx + dx, cy + dy);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.6);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_move_to(cr, cx - dx + 0.35, cy - dy + 0.65);
  cairo_line_to(cr, cx + dx + 0.35, cy + dy + 0.65);
  cairo_stroke(cr);
}

void DrawScrews(cairo_t* cr) {
  DrawScrew(cr, 9.5, 9.5, 0.6);
  DrawScrew(cr, lay::kWidth - 9.5, 9.5, 2.1);
  DrawScrew(cr, 9.5, lay::kHeight - 9.5, 1.3);
  DrawScrew(cr, lay::kWidth - 9.5, lay::kHeight - 9.5, 0.2);
}

// The recessed window behind a knob's value text: pale, so that the
// editor's black text reads well; its rim shaded at the top and lit at the
// bottom, as a cut into the panel is under a light from above.
void DrawValueWindow(cairo_t* cr, double cx, double top, double bottom) {
  const double x = cx - kValueWindowWidth / 2;
  const double y = top + kValueWindowInset;
  const double h = bottom - top - 2 * kValueWindowInset;
  RoundedRect(cr, x - 0.5, y - 0.5, kValueWindowWidth + 1, h + 1.5, 3.5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
  cairo_fill(cr);
  RoundedRect(cr, x - 0.5, y - 0.5, kValueWindowWidth + 1, h + 0.5, 3.5);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
  cairo_fill(cr);
  RoundedRect(cr, x, y, kValueWindowWidth, h, 3);
  cairo_pattern_t* face = cairo_pattern_create_linear(0, y, 0, y + h);
  pal::AddStop(face, 0.0, pal::Scale(pal::kValueWindow, 0.80));
  pal::AddStop(face, 0.22, pal::kValueWindow);
  pal::AddStop(face, 1.0, pal::Mix(pal::kValueWindow, {1, 1, 1}, 0.25));
  cairo_set_source(cr, face);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
}

void DrawValueWindows(cairo_t* cr) {
  for (const auto& knob : lay::kControls) {
    if (knob.kind != lay::kValueKnob) continue;
    const double cx = knob.left + lay::kKnobSize / 2.0;
    const double bottom = knob.top + lay::kValueKnobHeight;
    DrawValueWindow(cr, cx, bottom - lay::kValueStripHeight, bottom);
  }
}

// A meter's dark window, cut into the panel like the value windows: the
// bar fills its inside pixel for pixel, over faint lines at the scale's
// steps.
void DrawMeterWindow(cairo_t* cr, const lay::Box& bar) {
  const double x = bar.left - 1;
  const double y = bar.top - 1;
  const double w = bar.right - bar.left + 2;
  const double h = bar.bottom - bar.top + 2;
  RoundedRect(cr, x - 0.5, y - 0.5, w + 1, h + 1.5, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
  cairo_fill(cr);
  RoundedRect(cr, x - 0.5, y - 0.5, w + 1, h + 0.5, 2);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
  cairo_fill(cr);
  cairo_rectangle(cr, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top);
  pal::Set(cr, pal::kMeterWindow);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
  for (int db = lay::kMeterScaleStepDb; db < lay::kMeterRangeDb; db += lay::kMeterScaleStepDb) {
    const double line = bar.top + db * lay::kMeterPixelsPerDb - 0.5;
    cairo_move_to(cr, bar.left, line);
    cairo_line_to(cr, bar.right, line);
    cairo_stroke(cr);
  }
}

void DrawMeterWindows(cairo_t* cr) {
  for (const auto& meter : lay::kMeters) {
    DrawMeterWindow(cr, lay::Bounds(meter));
  }
}

}  // namespace

void PanelArt::Draw(Canvas& canvas) const {
  cairo_t* cr = canvas.Context();
  Rng rng(0x46656E646C65ull);  // fixed: the panel must come out the same on every run
  DrawBase(cr);
  DrawColumnGrain(cr, rng);
  DrawStreaks(cr, rng, 700, 0.07);
  DrawStreaks(cr, rng, 120, 0.14);
  DrawShading(cr);
  DrawBevel(cr);
  DrawGrooves(cr);
  DrawScrews(cr);
  DrawValueWindows(cr);
  DrawMeterWindows(cr);
  DrawCaptions(canvas);
  canvas.Check();
}

void PanelArt::DrawCaptions(Canvas& canvas) const {
  DrawTitle(canvas);
  DrawKnobCaptions(canvas);
  DrawSwitchCaptions(canvas);
  DrawMeterScale(canvas);
}

void PanelArt::DrawTitle(Canvas& canvas) const {
  TextPainter text(canvas.Context(), mBold);
  const double x = 25.0;
  const double baseline = 21.0;
  const double stereoWidth = text.Advance("Stereo", kTitleSize);
  text.DrawLeft("Stereo", kTitleSize, x, baseline, pal::kCaption);
  text.DrawLeft("Compressor", kTitleSize, x + stereoWidth, baseline, pal::kTitleAccent);
}

void PanelArt::DrawKnobCaptions(Canvas& canvas) const {
  TextPainter text(canvas.Context(), mBold);
  for (const auto& knob : lay::kControls) {
    if (knob.kind == lay::kSwitch) continue;
    const double cx = knob.left + lay::kKnobSize / 2.0;
    double baseline = knob.top < 100 ? kUpperCaptionBaseline : kLowerCaptionBaseline;
    if (knob.kind == lay::kCentredKnob) baseline = knob.top + lay::kKnobSize + 13.5;
    text.DrawCentred(knob.caption, kCaptionSize, cx, baseline, pal::kCaption);
    if (knob.kind != lay::kKnob) continue;
    // The two ends of the softness knob's travel, over the ends of its caption.
    const double half = text.InkWidth(knob.caption, kCaptionSize) / 2;
    const double marks = baseline - 18.0;
    text.DrawLeft("hard", kSmallSize, cx - half, marks, pal::kCaptionSmall);
    text.DrawRight("soft", kSmallSize, cx + half, marks, pal::kCaptionSmall);
  }
}

void PanelArt::DrawSwitchCaptions(Canvas& canvas) const {
  TextPainter text(canvas.Context(), mBold);
  for (const auto& place : lay::kControls) {
    if (place.kind != lay::kSwitch) continue;
    const double cx = place.left + lay::kSwitchWidth / 2.0;
    const double baseline = place.top + lay::kSwitchHeight + 14.5;
    text.DrawCentred(place.caption, kCaptionSize, cx, baseline, pal::kCaption);
  }
}

// The decibels of reduction between the meters, each level with its line;
// each meter's number under it, and their caption between the numbers.
void PanelArt::DrawMeterScale(Canvas& canvas) const {
  TextPainter text(canvas.Context(), mBold);
  const lay::Box first = lay::Bounds(lay::kMeters[0]);
  const lay::Box last = lay::Bounds(lay::kMeters[std::size(lay::kMeters) - 1]);
  const double middle = (first.right + last.left) / 2.0;
  for (int db = 0; db <= lay::kMeterRangeDb; db += lay::kMeterScaleStepDb) {
    char label[8];
    std::snprintf(label, sizeof label, db == 0 ? "%d" : "-%d", db);
    const double level = first.top + db * lay::kMeterPixelsPerDb;
    text.DrawCentred(label, kSmallSize, middle, level + 3, pal::kCaptionSmall);
  }
  const double baseline = first.bottom + 12;
  for (const auto& meter : lay::kMeters) {
    const lay::Box bar = lay::Bounds(meter);
    text.DrawCentred(meter.caption, kSmallSize, (bar.left + bar.right) / 2.0, baseline, pal::kCaption);
  }
  text.DrawCentred(lay::kMetersCaption, kSmallSize, middle, baseline, pal::kCaption);
}

}  // namespace artwork
