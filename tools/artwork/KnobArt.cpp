#include "tools/artwork/KnobArt.h"

#include <algorithm>
#include <cmath>

#include "plugin/EditorLayout.h"
#include "tools/artwork/Canvas.h"
#include "tools/artwork/Palette.h"

namespace artwork {
namespace {

namespace pal = palette;

constexpr int kLights = 21;  // one every 15 degrees, one of them at the top centre
constexpr double kStartDegrees = -150.0;
constexpr double kSweepDegrees = 300.0;
constexpr double kCentre = EditorLayout::kKnobSize / 2.0;
// Sockets reach 18.3 + 2.05 = 20.35 pixels from the centre and fit the half-size of 21.5; a glow
// reaches 21.9 and can touch the frame's edge.
constexpr double kLightRadius = 18.3;
constexpr double kBodyRadius = 14.4;
constexpr double kCapRadius = 10.0;

// Angle clockwise from straight up, in radians.
double PointerAngle(double position) { return (kStartDegrees + kSweepDegrees * position) * M_PI / 180.0; }

// Divides by the gaps, not the lights: light 10 of 21 is at 10 / 20 = 0.5, the top centre.
double LightAngle(int led) { return PointerAngle(static_cast<double>(led) / (kLights - 1)); }

// Sine goes with x and cosine is subtracted for y, because angles start at the top and run
// clockwise while cairo's y axis points down.
double X(double angle, double radius) { return kCentre + radius * std::sin(angle); }
double Y(double angle, double radius) { return kCentre - radius * std::cos(angle); }

// Length shared by two intervals, 0 when they are apart: 4.5 to 5.5 and 0 to 5.2 share 0.7.
double Overlap(double lo0, double hi0, double lo1, double hi1) {
  return std::max(0.0, std::min(hi0, hi1) - std::max(lo0, lo1));
}

void DrawShadow(cairo_t* cr) {
  const double cx = kCentre + pal::kShadowDx;
  const double cy = kCentre + pal::kShadowDy * 1.3;
  // The fade starts inside the body's radius and ends outside it. The body is painted over it
  // later, so just the offset soft edge remains visible.
  cairo_pattern_t* shadow = cairo_pattern_create_radial(cx, cy, kBodyRadius - 2.0, cx, cy, kBodyRadius + 2.6);
  cairo_pattern_add_color_stop_rgba(shadow, 0.0, 0, 0, 0, 0.60);
  cairo_pattern_add_color_stop_rgba(shadow, 1.0, 0, 0, 0, 0.0);
  cairo_arc(cr, cx, cy, kBodyRadius + 2.6, 0, 2 * M_PI);
  cairo_set_source(cr, shadow);
  cairo_fill(cr);
  cairo_pattern_destroy(shadow);
}

void DrawBody(cairo_t* cr) {
  const double r = kBodyRadius;
  cairo_pattern_t* face = cairo_pattern_create_linear(kCentre - r, kCentre - r, kCentre + r * 0.6, kCentre + r);
  cairo_pattern_add_color_stop_rgb(face, 0.0, 0.33, 0.34, 0.34);
  cairo_pattern_add_color_stop_rgb(face, 0.5, 0.14, 0.145, 0.15);
  cairo_pattern_add_color_stop_rgb(face, 1.0, 0.05, 0.05, 0.055);
  cairo_arc(cr, kCentre, kCentre, r, 0, 2 * M_PI);
  cairo_set_source(cr, face);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
  // The rim catches the light at the top left.
  cairo_pattern_t* rim = cairo_pattern_create_linear(kCentre - r, kCentre - r, kCentre + r, kCentre + r);
  cairo_pattern_add_color_stop_rgba(rim, 0.0, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(rim, 0.5, 1, 1, 1, 0.04);
  cairo_pattern_add_color_stop_rgba(rim, 1.0, 1, 1, 1, 0.10);
  cairo_set_line_width(cr, 0.9);
  // The radius is reduced by half the line width, so the stroke's outer edge falls exactly on the
  // body's edge.
  cairo_arc(cr, kCentre, kCentre, r - 0.45, 0, 2 * M_PI);
  cairo_set_source(cr, rim);
  cairo_stroke(cr);
  cairo_pattern_destroy(rim);
}

// Grip ridges round the skirt; they turn with the knob.
void DrawGrip(cairo_t* cr, double angle) {
  constexpr int kRidges = 30;
  cairo_set_line_width(cr, 0.8);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (int i = 0; i < kRidges; ++i) {
    const double a = angle + 2 * M_PI * i / kRidges;
    // Ridges facing the light show lighter than those facing away.
    const double lit = 0.5 + 0.5 * std::cos(a + M_PI / 4);
    // The ridges are black, so a lit one is drawn fainter: opacity runs from 0.55 on the shaded
    // side down to 0.30 at the top left.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55 - 0.25 * lit);
    cairo_move_to(cr, X(a, kCapRadius + 1.4), Y(a, kCapRadius + 1.4));
    cairo_line_to(cr, X(a, kBodyRadius - 1.1), Y(a, kBodyRadius - 1.1));
    cairo_stroke(cr);
  }
}

// Spun metal: two soft highlights opposite each other, facing the light,
// as a turned cap shows them; a mesh of thin sectors makes the cone.
void DrawSpin(cairo_t* cr, double r) {
  constexpr int kSectors = 72;
  cairo_pattern_t* mesh = cairo_pattern_create_mesh();
  for (int i = 0; i < kSectors; ++i) {
    const double a0 = 2 * M_PI * i / kSectors;
    const double a1 = 2 * M_PI * (i + 1) / kSectors;
    // Doubling the angle gives two peaks per turn, at the top left and bottom right. The cube
    // narrows them: 1 at a peak, 0.125 at 45 degrees from it, 0 at 90 degrees.
    const auto shine = [](double a) { return std::pow(0.5 + 0.5 * std::cos(2 * (a + M_PI / 4)), 3.0); };
    cairo_mesh_pattern_begin_patch(mesh);
    cairo_mesh_pattern_move_to(mesh, kCentre, kCentre);
    // Each patch is a triangle from the centre. The extra half pixel keeps its straight outer side
    // beyond the circle that is filled below, so no gaps show at the rim.
    cairo_mesh_pattern_line_to(mesh, X(a0, r + 0.5), Y(a0, r + 0.5));
    cairo_mesh_pattern_line_to(mesh, X(a1, r + 0.5), Y(a1, r + 0.5));
    // The centre corner takes the mean of its two outer corners, so brightness changes around the
    // cap and not along each radius alone.
    cairo_mesh_pattern_set_corner_color_rgba(mesh, 0, 1, 1, 1, 0.5 * (shine(a0) + shine(a1)) * 0.22);
    cairo_mesh_pattern_set_corner_color_rgba(mesh, 1, 1, 1, 1, shine(a0) * 0.22);
    cairo_mesh_pattern_set_corner_color_rgba(mesh, 2, 1, 1, 1, shine(a1) * 0.22);
    cairo_mesh_pattern_end_patch(mesh);
  }
  cairo_arc(cr, kCentre, kCentre, r, 0, 2 * M_PI);
  cairo_set_source(cr, mesh);
  cairo_fill(cr);
  cairo_pattern_destroy(mesh);
}

void DrawCap(cairo_t* cr) {
  const double r = kCapRadius;
  // The cap stands proud of the body and drops a small shadow on it.
  cairo_arc(cr, kCentre + 0.4, kCentre + 0.9, r + 0.5, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
  cairo_fill(cr);
  cairo_pattern_t* face = cairo_pattern_create_linear(kCentre - r, kCentre - r, kCentre + r, kCentre + r);
  cairo_pattern_add_color_stop_rgb(face, 0.0, 0.72, 0.73, 0.73);
  cairo_pattern_add_color_stop_rgb(face, 1.0, 0.36, 0.37, 0.39);
  cairo_arc(cr, kCentre, kCentre, r, 0, 2 * M_PI);
  cairo_set_source(cr, face);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
  DrawSpin(cr, r);
  // A soft sheen on the upper half, as on a slightly domed cap.
  cairo_pattern_t* sheen =
      cairo_pattern_create_radial(kCentre - 3.0, kCentre - 4.0, 0.5, kCentre - 1.5, kCentre - 2.0, r);
  cairo_pattern_add_color_stop_rgba(sheen, 0.0, 1, 1, 1, 0.45);
  cairo_pattern_add_color_stop_rgba(sheen, 1.0, 1, 1, 1, 0.0);
  cairo_arc(cr, kCentre, kCentre, r, 0, 2 * M_PI);
  cairo_set_source(cr, sheen);
  cairo_fill(cr);
  cairo_pattern_destroy(sheen);
  cairo_set_line_width(cr, 0.7);
  cairo_arc(cr, kCentre, kCentre, r - 0.35, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  cairo_stroke(cr);
}

void DrawPointer(cairo_t* cr, double angle) {
  const double inner = 3.2;
  // With the round line end of 1.1 pixels, the white line stops at 8.7 + 1.1 = 9.8, just inside
  // the cap's radius of 10.
  const double outer = kCapRadius - 1.3;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 2.8);
  // A wider dark stroke, moved slightly right and down, goes first and shows past the white one as
  // its shadow.
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_move_to(cr, X(angle, inner) + 0.3, Y(angle, inner) + 0.7);
  cairo_line_to(cr, X(angle, outer) + 0.3, Y(angle, outer) + 0.7);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 2.2);
  cairo_set_source_rgb(cr, 0.99, 0.99, 0.97);
  cairo_move_to(cr, X(angle, inner), Y(angle, inner));
  cairo_line_to(cr, X(angle, outer), Y(angle, outer));
  cairo_stroke(cr);
}

void DrawSocket(cairo_t* cr, double x, double y) {
  cairo_arc(cr, x, y, 2.05, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0.02, 0.03, 0.02, 0.80);
  cairo_fill(cr);
  // The lower lip of the hole catches the light.
  cairo_set_line_width(cr, 0.6);
  // Cairo measures angles from the right and, with y pointing down, clockwise, so this arc from 27
  // to 153 degrees lies along the bottom.
  cairo_arc(cr, x, y, 1.95, M_PI * 0.15, M_PI * 0.85);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
  cairo_stroke(cr);
}

void DrawLens(cairo_t* cr, double x, double y, double level) {
  const pal::Rgb colour = pal::Mix(pal::kLedDark, pal::kLedLit, level);
  cairo_arc(cr, x, y, 1.45, 0, 2 * M_PI);
  pal::Set(cr, colour);
  cairo_fill(cr);
  if (level > 0) {
    // The bright core fades in with the level, so a barely lit lens does not jump to full
    // brightness.
    cairo_pattern_t* core = cairo_pattern_create_radial(x - 0.3, y - 0.3, 0, x, y, 1.45);
    pal::AddStop(core, 0.0, pal::kLedCore, level);
    pal::AddStop(core, 1.0, pal::kLedLit, 0.0);
    cairo_arc(cr, x, y, 1.45, 0, 2 * M_PI);
    cairo_set_source(cr, core);
    cairo_fill(cr);
    cairo_pattern_destroy(core);
  }
  // A glint from the light above, lit or not.
  cairo_arc(cr, x - 0.45, y - 0.55, 0.45, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_fill(cr);
}

void DrawGlow(cairo_t* cr, double x, double y, double level) {
  if (level <= 0) return;
  cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 1.0, x, y, 3.6);
  pal::AddStop(glow, 0.0, pal::kLedLit, 0.55 * level);
  pal::AddStop(glow, 1.0, pal::kLedLit, 0.0);
  cairo_arc(cr, x, y, 3.6, 0, 2 * M_PI);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
}

}  // namespace

// Works in units of lights, 0 to 20. With the minimum origin and position 0.26 the reach is 5.2:
// light 5 covers 4.5 to 5.5 and gets 0.7, light 4 gets 1 and light 6 gets 0. With the centre
// origin and position 0.7 the reach is 14: lights 10 to 13 are full, light 14 gets 0.5. When the
// reach equals the origin, every light is dark.
double KnobArt::LightLevel(int led, double position) const {
  const double last = kLights - 1;
  const double reach = last * position;
  // Each light covers the half-steps on either side of it, cut at the ends
  // of the travel and, with the centre origin, at the centre.
  double lo = 0.0;
  double hi = last;
  double from = 0.0;
  if (mOrigin == LightOrigin::Centre) {
    from = last / 2;
    // Keeping just the pointer's side of the centre halves the segment of the top light, which can
    // then reach full brightness from either side.
    if (reach >= from) {
      lo = from;
    } else {
      hi = from;
    }
  }
  const double segLo = std::max(lo, led - 0.5);
  const double segHi = std::min(hi, led + 0.5);
  // A light wholly on the other side of the centre ends up with an empty segment; returning here
  // also keeps the division below away from zero.
  if (segHi <= segLo) return 0.0;
  // The reach can lie below the origin, so the two are put in order first.
  const double lit = Overlap(segLo, segHi, std::min(from, reach), std::max(from, reach));
  return std::clamp(lit / (segHi - segLo), 0.0, 1.0);
}

// Three passes keep the layers apart. Neighbouring lights are about 4.8 pixels apart and a glow is
// 3.6 in radius, so it spills onto the next socket; in a single pass, that socket would then be
// painted over it.
void KnobArt::DrawLights(cairo_t* cr, double position) const {
  for (int led = 0; led < kLights; ++led) {
    DrawSocket(cr, X(LightAngle(led), kLightRadius), Y(LightAngle(led), kLightRadius));
  }
  for (int led = 0; led < kLights; ++led) {
    DrawGlow(cr, X(LightAngle(led), kLightRadius), Y(LightAngle(led), kLightRadius), LightLevel(led, position));
  }
  for (int led = 0; led < kLights; ++led) {
    DrawLens(cr, X(LightAngle(led), kLightRadius), Y(LightAngle(led), kLightRadius), LightLevel(led, position));
  }
}

// Only the grip and the pointer take the angle. Shadow, body and cap look the same in every frame,
// since the light stays put while the knob turns.
void KnobArt::DrawFrame(cairo_t* cr, double position) const {
  const double angle = PointerAngle(position);
  DrawLights(cr, position);
  DrawShadow(cr);
  DrawBody(cr);
  DrawGrip(cr, angle);
  DrawCap(cr);
  DrawPointer(cr, angle);
}

void KnobArt::Draw(Canvas& strip) const {
  cairo_t* cr = strip.Context();
  for (int frame = 0; frame < EditorLayout::kKnobFrames; ++frame) {
    cairo_save(cr);
    // Frames start on whole pixels of the image at every scale: the frame
    // size is the 1x size times the scale, rounded.
    const double frameSize = strip.Width();
    cairo_identity_matrix(cr);
    cairo_translate(cr, 0, frame * frameSize);
    // Nothing of one frame, not even a glow, may reach into the next.
    cairo_rectangle(cr, 0, 0, frameSize, frameSize);
    cairo_clip(cr);
    cairo_scale(cr, strip.Scale(), strip.Scale());
    DrawFrame(cr, static_cast<double>(frame) / (EditorLayout::kKnobFrames - 1));
    cairo_restore(cr);
  }
  strip.Check();
}

}  // namespace artwork
