#pragma once
#include <cairo.h>

// The colours and the one light of every image: light falls from the top,
// slightly from the left, so highlights sit top-left and shadows fall
// down and to the right.
namespace artwork::palette {

struct Rgb {
  double r;
  double g;
  double b;
};

constexpr double kShadowDx = 0.5;
constexpr double kShadowDy = 1.2;

constexpr Rgb kPanelTop{0.235, 0.435, 0.255};
constexpr Rgb kPanelBottom{0.145, 0.300, 0.165};
constexpr Rgb kCaption{0.945, 0.940, 0.880};
constexpr Rgb kCaptionSmall{0.820, 0.860, 0.760};
constexpr Rgb kTitleAccent{1.000, 0.760, 0.290};
constexpr Rgb kValueWindow{0.850, 0.885, 0.780};
constexpr Rgb kMeterWindow{0.060, 0.070, 0.060};
constexpr Rgb kLedLit{1.000, 0.700, 0.180};
constexpr Rgb kLedCore{1.000, 0.960, 0.760};
constexpr Rgb kLedDark{0.230, 0.150, 0.070};
constexpr Rgb kSwitchOff{0.880, 0.150, 0.110};
constexpr Rgb kSwitchOn{0.720, 0.930, 0.180};

inline void Set(cairo_t* cr, Rgb c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

inline void AddStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

inline Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

inline Rgb Scale(Rgb c, double k) { return {c.r * k, c.g * k, c.b * k}; }

}  // namespace artwork::palette
