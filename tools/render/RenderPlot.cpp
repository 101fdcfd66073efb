/*
 * Turns the measurements of one render into a picture, drawn with cairo and returned as PNG or SVG
 * bytes that go to the output path in one piece. Draw lays out two level panels and a gain
 * reduction panel over a common time axis, with the transfer curves and summary figures beside
 * them. Columns first condenses the metering windows to one entry per horizontal unit, and the
 * panels turn those entries into decibels. Area maps values to positions, so the panels share its
 * ranges and clipping. Drawing state such as colour, font and dash lives in the cairo context, so
 * helpers depend on what was set before them.
 */
#include "tools/render/RenderPlot.h"

#include "tools/render/FilePaths.h"
#include "tools/render/WholeFile.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace render {
namespace {

struct Colour {
  double r, g, b;
};

constexpr Colour kInk{0.15, 0.15, 0.17};
constexpr Colour kGrid{0.88, 0.88, 0.9};
constexpr Colour kInput{0.62, 0.63, 0.66};
// Index 0 colours the left channel and the first transfer curve, index 1 the right channel and the
// second curve.
constexpr Colour kChannel[2] = {{0.12, 0.42, 0.75}, {0.86, 0.38, 0.08}};
constexpr const char* kFont = "DejaVu Sans";
// Bottom of both level panels and of both axes of the transfer curves; quieter values are drawn on
// this edge.
constexpr double kFloorDb = -60.0;

void SetColour(cairo_t* cr, Colour c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// A small negative value can round to a signed zero: -0.3 with no decimals prints as "-0", which
// would look odd on an axis, so it becomes "0".
std::string Format(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  return s == "-0" ? "0" : s;
}

enum class Align { kLeft, kCentre, kRight };

// Draws in the colour currently set on the context, so the caller sets it first. y is the
// baseline, and alignment moves the start by the text's advance width: all of it for right, half
// for centre.
void Text(cairo_t* cr, double x, double y, const std::string& text, double size, Align align = Align::kLeft,
          bool bold = false) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  double left = x;
  if (align == Align::kCentre) left = x - extents.x_advance / 2.0;
  if (align == Align::kRight) left = x - extents.x_advance;
  cairo_move_to(cr, left, y);
  cairo_show_text(cr, text.c_str());
}

// text cut at a character boundary, with an ellipsis, to fit the width.
std::string Fitted(cairo_t* cr, std::string text, double size, double width, bool bold = false) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  // Measures with the face and size set just above; the result fits only if Text later draws it
  // with the same size and weight.
  auto fits = [&](const std::string& t) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, t.c_str(), &extents);
    return extents.x_advance <= width;
  };
  if (fits(text)) return text;
  while (!text.empty()) {
    text.pop_back();
    // Not inside a UTF-8 sequence.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    // With the continuation bytes gone, the lead byte must go too. For a final "é" (C3 A9), the
    // first pop removes A9 and this one removes C3.
    if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
    if (fits(text + "\u2026")) return text + "\u2026";
  }
  // Reached with an empty string, when not even the ellipsis alone fits the width.
  return text;
}

// A tick spacing from 1, 2, 5 times a power of ten giving about `count` ticks.
double NiceStep(double span, int count) {
  // The span must be above zero for the logarithm. A span of 30 with count 8 gives raw 3.75 and
  // power 1; 1 and 2 are too small, so the step is 5.
  const double raw = span / count;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * power >= raw) return m * power;
  }
  // In exact arithmetic the factor 10 is large enough, so this covers rounding in the logarithm.
  return 10.0 * power;
}

// A rectangle of the picture with a value range on each axis.
class Area {
public:
  // Both ranges must have a width above zero, because X and Y divide by them. Draw ensures this
  // with a minimum duration and with tops that lie above the floor.
  Area(double x, double y, double w, double h, double xMin, double xMax, double yMin, double yMax)
      : mX(x), mY(y), mW(w), mH(h), mXMin(xMin), mXMax(xMax), mYMin(yMin), mYMax(yMax) {}

  // Not clamped, unlike Y: a value outside the range lands outside the panel, and callers rely on
  // clipping or limit it themselves.
  double X(double v) const { return mX + (v - mXMin) / (mXMax - mXMin) * mW; }
  // Larger values lie higher, while cairo's y grows downwards. In a panel at y 72 with height 200
  // and range -60 to 0, -30 maps to 172. Clamping puts minus infinity on the bottom edge; NaN must
  // be filtered out before the call.
  double Y(double v) const {
    const double clamped = std::clamp(v, mYMin, mYMax);
    return mY + mH - (clamped - mYMin) / (mYMax - mYMin) * mH;
  }
  double Left() const { return mX; }
  double Right() const { return mX + mW; }
  double Top() const { return mY; }
  double Bottom() const { return mY + mH; }
  double Width() const { return mW; }
  double XMin() const { return mXMin; }
  double XMax() const { return mXMax; }
  double YMin() const { return mYMin; }
  double YMax() const { return mYMax; }

  // Leaves a cairo_save open, so the caller must call cairo_restore when the clipped drawing is
  // done. That also brings back the earlier colour, line width and dash.
  void Clip(cairo_t* cr) const {
    cairo_save(cr);
    cairo_rectangle(cr, mX, mY, mW, mH);
    cairo_clip(cr);
  }

  // Frame, grid lines and tick labels; xLabels false leaves the x labels to
  // the panel below.
  void Axes(cairo_t* cr, double xStep, double yStep, int xDecimals, bool xLabels) const {
    cairo_set_line_width(cr, 1.0);
    SetColour(cr, kGrid);
    // Starts at the first multiple of the step inside the range; the small tolerance keeps the
    // last tick when repeated addition lands just above the maximum.
    for (double v = std::ceil(mXMin / xStep) * xStep; v <= mXMax + 1e-9; v += xStep) {
      // A line one unit wide centred on a half coordinate fills exactly one pixel column instead
      // of blurring over two.
      cairo_move_to(cr, std::round(X(v)) + 0.5, mY);
      cairo_line_to(cr, std::round(X(v)) + 0.5, mY + mH);
    }
    for (double v = std::ceil(mYMin / yStep) * yStep; v <= mYMax + 1e-9; v += yStep) {
      cairo_move_to(cr, mX, std::round(Y(v)) + 0.5);
      cairo_line_to(cr, mX + mW, std::round(Y(v)) + 0.5);
    }
    cairo_stroke(cr);
    SetColour(cr, kInk);
    // Labels need their own pass, since the grid lines are collected into one path and stroked
    // together in the grid colour.
    for (double v = std::ceil(mYMin / yStep) * yStep; v <= mYMax + 1e-9; v += yStep) {
      Text(cr, mX - 6, Y(v) + 4, Format(v, 0), 11, Align::kRight);
    }
    if (xLabels) {
      for (double v = std::ceil(mXMin / xStep) * xStep; v <= mXMax + 1e-9; v += xStep) {
        Text(cr, X(v), mY + mH + 15, Format(v, xDecimals), 11, Align::kCentre);
      }
    }
    SetColour(cr, kInk, 0.6);
    cairo_rectangle(cr, std::round(mX) + 0.5, std::round(mY) + 0.5, std::round(mW), std::round(mH));
    cairo_stroke(cr);
  }

private:
  double mX, mY, mW, mH;
  double mXMin, mXMax, mYMin, mYMax;
};

// Silence becomes minus infinity, which FillEnvelope draws at the floor and Trace leaves as a gap.
double AmplitudeDb(double amplitude) {
  return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -std::numeric_limits<double>::infinity();
}

// Power is already squared, hence 10 and not 20: amplitude 0.5 and power 0.25 both give about
// -6.02 dB.
double PowerDb(double power) {
  return power > 0.0 ? 10.0 * std::log10(power) : -std::numeric_limits<double>::infinity();
}

// The windows under one pixel column: the largest peak and reduction, the
// mean power.
struct Column {
  double inPeak[2] = {};
  double outPeak[2] = {};
  // While Columns is summing, these hold power times frames; the division at the end turns them
  // into means.
  double inPower[2] = {};
  double outPower[2] = {};
  // NaN means that no window under the column had a reading, which is different from a reduction
  // of 0 dB.
  double reduction[2] = {NAN, NAN};
};

std::vector<Column> Columns(const PlotData& data, const Area& area) {
  // One entry per unit of panel width; FillEnvelope and Trace use the index directly as the
  // horizontal offset.
  const int count = static_cast<int>(area.Width());
  std::vector<Column> columns(static_cast<std::size_t>(count));
  const auto& windows = data.windows;
  // Without windows the columns stay at their defaults: silent levels and no reduction reading.
  if (windows.empty() || data.frames <= 0) return columns;
  // Moves forward only, so the windows must be ordered by startFrame.
  std::size_t next = 0;
  for (int x = 0; x < count; ++x) {
    const auto begin = static_cast<std::int64_t>(static_cast<double>(data.frames) * x / count);
    const auto end = static_cast<std::int64_t>(static_cast<double>(data.frames) * (x + 1) / count);
    // The window holding the column's start, then every window starting inside it.
    while (next + 1 < windows.size() && windows[next + 1].startFrame <= begin) ++next;
    // Starting from next gives each column at least one window, so a short file repeats a window
    // over several columns. With 480000 frames, 740 columns and 480-frame windows, column 1 covers
    // frames 648 to 1297 and takes the windows starting at 480 and 960.
    std::size_t last = next;
    while (last + 1 < windows.size() && windows[last + 1].startFrame < end) ++last;
    Column& column = columns[static_cast<std::size_t>(x)];
    double frames = 0.0;
    for (std::size_t i = next; i <= last; ++i) {
      const WindowLevels& w = windows[i];
      frames += static_cast<double>(w.frames);
      for (int c = 0; c < 2; ++c) {
        column.inPeak[c] = std::max(column.inPeak[c], w.inPeak[c]);
        column.outPeak[c] = std::max(column.outPeak[c], w.outPeak[c]);
        // Weighted by length, so a shorter window counts towards the mean only in proportion to
        // its frames.
        column.inPower[c] += w.inPower[c] * static_cast<double>(w.frames);
        column.outPower[c] += w.outPower[c] * static_cast<double>(w.frames);
        // Windows without a reading are skipped, and the first real reading replaces the NaN,
        // which std::max would otherwise keep.
        if (!std::isnan(w.reductionDb[c])) {
          column.reduction[c] =
              std::isnan(column.reduction[c]) ? w.reductionDb[c] : std::max(column.reduction[c], w.reductionDb[c]);
        }
      }
    }
    for (int c = 0; c < 2; ++c) {
      if (frames > 0.0) {
        column.inPower[c] /= frames;
        column.outPower[c] /= frames;
      }
    }
  }
  return columns;
}

// Draws a staircase in which each value spans one full unit, closed along the bottom edge.
// Non-finite values sit at the floor, so the outline stays unbroken through silence.
void FillEnvelope(cairo_t* cr, const Area& area, const std::vector<double>& db) {
  cairo_move_to(cr, area.Left(), area.Bottom());
  for (std::size_t x = 0; x < db.size(); ++x) {
    const double y = area.Y(std::isfinite(db[x]) ? db[x] : area.YMin());
    cairo_line_to(cr, area.Left() + static_cast<double>(x), y);
    cairo_line_to(cr, area.Left() + static_cast<double>(x) + 1.0, y);
  }
  cairo_line_to(cr, area.Right(), area.Bottom());
  cairo_close_path(cr);
  cairo_fill(cr);
}

// A line through the finite values, broken where there are none.
void Trace(cairo_t* cr, const Area& area, const std::vector<double>& values) {
  bool drawing = false;
  for (std::size_t x = 0; x < values.size(); ++x) {
    if (!std::isfinite(values[x])) {
      drawing = false;
      continue;
    }
    // The middle of the column, to line up with the steps of FillEnvelope.
    const double px = area.Left() + static_cast<double>(x) + 0.5;
    if (drawing) {
      cairo_line_to(cr, px, area.Y(values[x]));
    } else {
      cairo_move_to(cr, px, area.Y(values[x]));
      drawing = true;
    }
  }
  cairo_stroke(cr);
}

void StartUpShade(cairo_t* cr, const Area& area, double seconds) {
  if (seconds <= 0.0) return;
  SetColour(cr, kInk, 0.07);
  // X does not clamp, so a start-up longer than the file is cut off at the panel's right edge
  // here.
  cairo_rectangle(cr, area.Left(), area.Top(), std::min(area.X(seconds), area.Right()) - area.Left(),
                  area.Bottom() - area.Top());
  cairo_fill(cr);
}

// A panel's name on a white ground, readable over the traces.
void PanelTitle(cairo_t* cr, const Area& area, const std::string& name) {
  // The same face and size as the Text call below, so that the measured width matches the name and
  // the white ground covers it.
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 13);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, name.c_str(), &extents);
  SetColour(cr, {1.0, 1.0, 1.0}, 0.85);
  cairo_rectangle(cr, area.Left() + 1, area.Top() + 1, extents.x_advance + 14, 22);
  cairo_fill(cr);
  SetColour(cr, kInk);
  Text(cr, area.Left() + 7, area.Top() + 17, name, 13, Align::kLeft, true);
}

// y is the baseline of the label; the swatch reaches from 9 units above it to 1 below.
void LegendEntry(cairo_t* cr, double x, double y, Colour colour, double alpha, const std::string& label) {
  SetColour(cr, colour, alpha);
  cairo_rectangle(cr, x, y - 9, 18, 10);
  cairo_fill(cr);
  SetColour(cr, kInk);
  Text(cr, x + 24, y, label, 12);
}

void EnvelopePanel(cairo_t* cr, const Area& area, const std::vector<Column>& columns, int c, double xStep,
                   int xDecimals, const std::string& name, double startUp) {
  // No time labels here, because the gain reduction panel underneath carries them for all three.
  area.Axes(cr, xStep, 12.0, xDecimals, false);
  std::vector<double> inPeak, outPeak, inRms, outRms;
  for (const Column& column : columns) {
    inPeak.push_back(AmplitudeDb(column.inPeak[c]));
    outPeak.push_back(AmplitudeDb(column.outPeak[c]));
    inRms.push_back(PowerDb(column.inPower[c]));
    outRms.push_back(PowerDb(column.outPower[c]));
  }
  area.Clip(cr);
  StartUpShade(cr, area, startUp);
  // The input is filled first and the output over it; both are translucent, so the input still
  // shows where the output is louder.
  SetColour(cr, kInput, 0.55);
  FillEnvelope(cr, area, inPeak);
  SetColour(cr, kChannel[c], 0.45);
  FillEnvelope(cr, area, outPeak);
  cairo_set_line_width(cr, 1.5);
  SetColour(cr, kInput);
  Trace(cr, area, inRms);
  SetColour(cr, kChannel[c]);
  Trace(cr, area, outRms);
  // Closes the save opened by Area::Clip. The title and legend come afterwards so that their white
  // grounds lie over the traces.
  cairo_restore(cr);
  PanelTitle(cr, area, name);
  SetColour(cr, {1.0, 1.0, 1.0}, 0.85);
  cairo_rectangle(cr, area.Right() - 338, area.Top() + 1, 337, 22);
  cairo_fill(cr);
  LegendEntry(cr, area.Right() - 330, area.Top() + 17, kInput, 0.7, "input");
  LegendEntry(cr, area.Right() - 260, area.Top() + 17, kChannel[c], 0.7, "output");
  SetColour(cr, kInk, 0.75);
  Text(cr, area.Right() - 8, area.Top() + 17, "fill: peak, line: RMS", 11, Align::kRight);
}

double ReductionScale(const PlotData& data) {
  // The start-up is not metered, so it does not set the scale.
  const double largest = std::max(data.reduction[0].largestDb, data.reduction[1].largestDb);
  // Takes the first scale that leaves a tenth free: 5.5 dB is above 5.4, so it skips 6 and gets
  // 12.
  for (const double scale : {3.0, 6.0, 12.0, 18.0, 24.0, 36.0, 48.0}) {
    if (largest <= scale * 0.9) return scale;
  }
  // Used above 43.2 dB; anything beyond 96 dB is held at the panel's bottom edge by Area::Y.
  return 96.0;
}

// Gives between three and six intervals for the scales ReductionScale can return, for example 18 /
// 6 = 3 and 48 / 12 = 4.
double ReductionStep(double scale) {
  if (scale <= 6.0) return 1.0;
  if (scale <= 12.0) return 3.0;
  if (scale <= 24.0) return 6.0;
  return scale <= 48.0 ? 12.0 : 24.0;
}

void ReductionPanel(cairo_t* cr, const Area& area, const std::vector<Column>& columns, const PlotData& data,
                    double xStep, int xDecimals) {
  // The panel runs from minus the scale up to 0, so negating its minimum recovers the scale.
  area.Axes(cr, xStep, ReductionStep(-area.YMin()), xDecimals, true);
  area.Clip(cr);
  StartUpShade(cr, area, data.meteredFromSeconds);
  cairo_set_line_width(cr, 1.6);
  // The right channel goes first, leaving the left one on top where they coincide.
  for (int c = 1; c >= 0; --c) {
    std::vector<double> values;
    // Negated so that reduction hangs down from the 0 dB line; a NaN stays NaN and becomes a gap
    // in the trace.
    for (const Column& column : columns) values.push_back(-column.reduction[c]);
    SetColour(cr, kChannel[c], 0.9);
    Trace(cr, area, values);
  }
  cairo_restore(cr);
  PanelTitle(cr, area, "gain reduction");
  SetColour(cr, {1.0, 1.0, 1.0}, 0.85);
  cairo_rectangle(cr, area.Right() - 150, area.Bottom() - 24, 149, 23);
  cairo_fill(cr);
  LegendEntry(cr, area.Right() - 140, area.Bottom() - 8, kChannel[0], 0.9, "left");
  LegendEntry(cr, area.Right() - 70, area.Bottom() - 8, kChannel[1], 0.9, "right");
}

// The summary figures, so that the picture stands on its own.
void Figures(cairo_t* cr, double x, double y, const PlotData& data) {
  SetColour(cr, kInk);
  Text(cr, x, y, "gain reduction (meter)", 13, Align::kLeft, true);
  const char* names[2] = {"left", "right"};
  for (int c = 0; c < 2; ++c) {
    SetColour(cr, kChannel[c]);
    Text(cr, x, y + 22 + 20 * c, names[c], 12, Align::kLeft, true);
    SetColour(cr, kInk);
    Text(cr, x + 48, y + 22 + 20 * c,
         "largest " + Format(data.reduction[c].largestDb, 1) + " dB, average " +
             Format(data.reduction[c].averageDb, 1) + " dB",
         12);
  }
  SetColour(cr, kInk, 0.75);
  Text(cr, x, y + 84, "10 ms windows of audible input (above -60 dBFS),", 11);
  Text(cr, x, y + 100, "make-up gain left out", 11);
  // The same condition as in StartUpShade, so the note appears only when there is a start-up to
  // shade.
  if (data.meteredFromSeconds > 0.0) {
    Text(cr, x, y + 116, "metered from " + Format(data.meteredFromSeconds, 2) + " s, once the plug-in has settled", 11);
    Text(cr, x, y + 132, "after start-up (shaded)", 11);
  }
}

void CurvePanel(cairo_t* cr, const Area& area, const PlotData& data) {
  area.Axes(cr, 10.0, 10.0, 0, true);
  area.Clip(cr);
  // Unity: what a plug-in that does nothing would draw.
  const double dashes[] = {5.0, 4.0};
  cairo_set_dash(cr, dashes, 2, 0.0);
  cairo_set_line_width(cr, 1.0);
  SetColour(cr, kInk, 0.45);
  cairo_move_to(cr, area.X(area.XMin()), area.Y(area.XMin()));
  cairo_line_to(cr, area.X(area.XMax()), area.Y(area.XMax()));
  cairo_stroke(cr);
  for (int c = 0; c < 2; ++c) {
    // Equal curves stay visible: the second one dashed over the first.
    const double curveDashes[] = {7.0, 5.0};
    // A dash count of zero means a solid line, which also clears the pattern left by the unity
    // line before the first curve is drawn.
    cairo_set_dash(cr, c == 1 ? curveDashes : nullptr, c == 1 ? 2 : 0, 0.0);
    // The first curve is wider, so its edges remain visible beside the second.
    cairo_set_line_width(cr, c == 0 ? 3.0 : 2.0);
    SetColour(cr, kChannel[c]);
    bool started = false;
    for (const CurvePoint& p : data.curves[c]) {
      // A point without a finite level is left out and its neighbours are joined directly, whereas
      // Trace would break the line.
      if (!std::isfinite(p.outputDb)) continue;
      if (started) {
        cairo_line_to(cr, area.X(p.inputDb), area.Y(p.outputDb));
      } else {
        cairo_move_to(cr, area.X(p.inputDb), area.Y(p.outputDb));
        started = true;
      }
    }
    cairo_stroke(cr);
  }
  cairo_set_dash(cr, nullptr, 0, 0.0);
  cairo_restore(cr);
  SetColour(cr, kInk);
  Text(cr, area.Left(), area.Top() - 30, "transfer curves", 13, Align::kLeft, true);
  SetColour(cr, kInk, 0.75);
  Text(cr, area.Left(), area.Top() - 12, "square tone, measured on a second instance", 11);
  LegendEntry(cr, area.Left() + 10, area.Top() + 20, kChannel[0], 1.0, "compressor 1");
  LegendEntry(cr, area.Left() + 10, area.Top() + 38, kChannel[1], 1.0, "compressor 2");
  SetColour(cr, kInk, 0.6);
  Text(cr, area.X(-8.0), area.Y(-3.0), "1:1", 11, Align::kRight);
  SetColour(cr, kInk);
  Text(cr, (area.Left() + area.Right()) / 2, area.Bottom() + 34, "input level (dBFS RMS)", 12, Align::kCentre);
  cairo_save(cr);
  cairo_translate(cr, area.Left() - 36, (area.Top() + area.Bottom()) / 2);
  // After moving the origin to the middle of the axis, a quarter turn makes the text read upwards,
  // centred on that point.
  cairo_rotate(cr, -std::numbers::pi / 2);
  Text(cr, 0, 0, "output level (dBFS RMS)", 12, Align::kCentre);
  cairo_restore(cr);
}

// At least 0 dB, otherwise rounded up to the next multiple of 10 to match the grid: a highest
// point of 3.2 gives 10.
double CurveTop(const PlotData& data) {
  double top = 0.0;
  for (const auto& curve : data.curves) {
    for (const CurvePoint& p : curve) {
      if (std::isfinite(p.outputDb)) top = std::max(top, p.outputDb);
    }
  }
  return std::ceil(top / 10.0) * 10.0;
}

// Looks at both channels, so that the two level panels share one scale. The result is at least 0
// and a multiple of 6: a peak of 1.3 is about 2.3 dB and gives 6.
double EnvelopeTop(const PlotData& data) {
  double top = 0.0;
  for (const WindowLevels& w : data.windows) {
    for (int c = 0; c < 2; ++c) top = std::max({top, AmplitudeDb(w.inPeak[c]), AmplitudeDb(w.outPeak[c])});
  }
  return std::ceil(top / 6.0) * 6.0;
}

void Draw(cairo_t* cr, const PlotData& data) {
  SetColour(cr, {1.0, 1.0, 1.0});
  // Covers the whole surface first, since a new RGB24 image starts out black.
  cairo_paint(cr);
  SetColour(cr, kInk);
  Text(cr, 24, 30, Fitted(cr, data.title, 17, RenderPlot::kWidth - 48, true), 17, Align::kLeft, true);
  SetColour(cr, kInk, 0.75);
  Text(cr, 24, 50, Fitted(cr, data.subtitle, 12, RenderPlot::kWidth - 48), 12);

  // The lower limit keeps an empty render from giving NiceStep and Area a zero span.
  const double seconds = std::max(static_cast<double>(data.frames) / data.sampleRate, 1e-3);
  const double xStep = NiceStep(seconds, 8);
  // Enough decimals to tell ticks apart: a step of 5 needs none, 0.5 needs one and 0.05 needs two.
  const int xDecimals = xStep < 1.0 ? (xStep < 0.1 ? 2 : 1) : 0;
  const double top = EnvelopeTop(data);
  const double left = 64;
  const double width = 740;
  const Area leftChannel(left, 72, width, 200, 0.0, seconds, kFloorDb, top);
  const Area rightChannel(left, 284, width, 200, 0.0, seconds, kFloorDb, top);
  const Area reduction(left, 508, width, 220, 0.0, seconds, -ReductionScale(data), 0.0);
  // Only the width of the area matters to Columns, so one result serves all three panels, which
  // must keep the same width.
  const std::vector<Column> columns = Columns(data, leftChannel);

  EnvelopePanel(cr, leftChannel, columns, 0, xStep, xDecimals, "left", data.meteredFromSeconds);
  EnvelopePanel(cr, rightChannel, columns, 1, xStep, xDecimals, "right", data.meteredFromSeconds);
  ReductionPanel(cr, reduction, columns, data, xStep, xDecimals);
  SetColour(cr, kInk);
  Text(cr, left + width / 2, reduction.Bottom() + 34, "time (s)", 12, Align::kCentre);
  for (const auto& [area, label] : {std::pair{&leftChannel, "level (dBFS)"}, std::pair{&rightChannel, "level (dBFS)"},
                                    std::pair{&reduction, "gain (dB)"}}) {
    cairo_save(cr);
    cairo_translate(cr, area->Left() - 40, (area->Top() + area->Bottom()) / 2);
    cairo_rotate(cr, -std::numbers::pi / 2);
    Text(cr, 0, 0, label, 12, Align::kCentre);
    cairo_restore(cr);
  }

  const double curveTop = CurveTop(data);
  const double span = curveTop - kFloorDb;
  // Both axes get 5 units per dB, so the unity line runs at 45 degrees: a span of 70 dB is 350
  // high. Above 80 dB the height stops at 400 and the vertical scale shrinks instead.
  const Area curve(878, 130, 300, std::min(300 * span / 60.0, 400.0), kFloorDb, 0.0, kFloorDb, curveTop);
  CurvePanel(cr, curve, data);
  Figures(cr, 878, curve.Bottom() + 78, data);
}

// cairo may deliver the SVG in many pieces; each is appended to the string passed as closure.
cairo_status_t AppendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// cairo's own PNG writer lets libpng try every row filter at zlib's default
// level, which costs more than the render of a short file; the image is a few
// flat colours and compresses well with the fast settings too.
std::string EncodePng(cairo_surface_t* surface) {
  // Pending drawing must reach the pixel memory before it is read directly.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  // Bytes per row, which may include padding beyond 4 * width, so rows are located by stride and
  // not by width.
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // RGB24 keeps each pixel as a native 32-bit word 0x00RRGGBB.
      std::uint32_t word = 0;
      // Copying the pixel as a native word lets the shifts below pick out red, green and blue
      // whatever the machine's byte order.
      std::memcpy(&word, pixels + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x) * 4, 4);
      unsigned char* out = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
      out[0] = static_cast<unsigned char>(word >> 16);
      out[1] = static_cast<unsigned char>(word >> 8);
      out[2] = static_cast<unsigned char>(word);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  image.flags = PNG_IMAGE_FLAG_FAST;
  std::string bytes(PNG_IMAGE_PNG_SIZE_MAX(image), '\0');
  // Passed in as the buffer's capacity and set by libpng to the bytes actually written, to which
  // the string is then cut.
  png_alloc_size_t size = bytes.size();
  // The zero row stride tells libpng that the rows are tightly packed, as rgb is built above.
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr)) {
    const std::string reason = image.message;
    png_image_free(&image);
    throw std::runtime_error("cannot encode the plot: " + reason);
  }
  bytes.resize(size);
  return bytes;
}

std::string Rendered(const PlotData& data, bool svg) {
  // Declared before the surface because the SVG stream keeps writing into it until the surface is
  // finished.
  std::string bytes;
  cairo_surface_t* surface =
      svg ? cairo_svg_surface_create_for_stream(AppendTo, &bytes, RenderPlot::kWidth, RenderPlot::kHeight)
          : cairo_image_surface_create(CAIRO_FORMAT_RGB24, RenderPlot::kWidth, RenderPlot::kHeight);
  // Sized in pixels like the PNG, not in points.
  if (svg) cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(surface);
  Draw(cr, data);
  // An error on a cairo context is sticky, so one check after Draw covers all of its calls. The
  // status is read before the context is destroyed.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  // EncodePng can throw, and the surface has no owner that would release it, so it is destroyed
  // here before the exception goes on.
  try {
    if (status == CAIRO_STATUS_SUCCESS && !svg) bytes = EncodePng(surface);
  } catch (...) {
    cairo_surface_destroy(surface);
    throw;
  }
  // An SVG surface writes its last bytes when it finishes.
  cairo_surface_finish(surface);
  // Finishing can itself fail, so the status is read again, without overwriting an earlier error.
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("cannot draw the plot: ") + cairo_status_to_string(status));
  }
  return bytes;
}

}  // namespace

bool RenderPlot::Supported(const std::string& path) {
  const std::string extension = FilePaths::Extension(path);
  return extension == "png" || extension == "svg";
}

void RenderPlot::Write(const std::string& path, const PlotData& data) {
  if (!Supported(path)) throw std::runtime_error("plot " + path + " must end in .png or .svg");
  // The picture is complete in memory before Replace is called, so an error while drawing or
  // encoding throws before the target is touched.
  WholeFile::Replace(path, Rendered(data, FilePaths::Extension(path) == "svg"), "plot");
}

}  // namespace render
