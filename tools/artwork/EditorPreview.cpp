/*
 * Composes a still picture of the editor: the background first, then one frame for each knob and
 * switch cut from vertical image strips, saved as an RGB PNG. Write walks the layout's control
 * table twice, for knobs and then for switches, and pairs each control with a sample setting by
 * its running position. The setting tables must therefore keep the layout's order and cover its
 * controls.
 */
#include "tools/artwork/EditorPreview.h"

#include <cairo.h>

#include <cmath>
#include <stdexcept>

#include "plugin/EditorLayout.h"
#include "tools/artwork/Canvas.h"
#include "tools/artwork/Font.h"
#include "tools/artwork/PngFile.h"

namespace artwork {
namespace {

using lay = EditorLayout;

// Owns a surface loaded from a PNG; copying is barred because two owners would each destroy it.
class Image {
public:
  explicit Image(const std::string& path) : mSurface(cairo_image_surface_create_from_png(path.c_str())) {
    if (cairo_surface_status(mSurface) != CAIRO_STATUS_SUCCESS) {
      // cairo reports failure through an error surface, not null, and the destructor does not run
      // after a throwing constructor, so the surface is released here.
      cairo_surface_destroy(mSurface);
      throw std::runtime_error("cannot read " + path);
    }
  }
  ~Image() { cairo_surface_destroy(mSurface); }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  cairo_surface_t* Surface() const { return mSurface; }

private:
  cairo_surface_t* mSurface;
};

// Normalised default of each knob in the order of the layout, with the
// value text the editor would show.
struct KnobValue {
  double normalised;
  const char* text;
};

constexpr KnobValue kDefaults[] = {
    {0.3015, "10.0 ms"}, {0.3015, "10.0 ms"}, {1.0, "0.0 dB"},     {0.1005, "2"},   {0.7071, ""},
    {0.0, "0.0 dB"},     {0.3015, "10.0 ms"}, {0.3015, "10.0 ms"}, {1.0, "0.0 dB"}, {0.1005, "2"},
    {0.7071, ""},        {0.0, "0.0 dB"},     {1.0, ""},
};
// The widest texts each knob can show, to see that they fit their windows.
constexpr KnobValue kWidest[] = {
    {1.0, "100.0 ms"}, {1.0, "100.0 ms"}, {0.0, "-40.0 dB"}, {1.0, "100"},      {0.0, ""},
    {1.0, "40.0 dB"},  {1.0, "100.0 ms"}, {1.0, "100.0 ms"}, {0.0, "-40.0 dB"}, {1.0, "100"},
    {0.0, ""},         {1.0, "40.0 dB"},  {0.5, ""},
};
constexpr bool kSwitchDefaults[] = {false, false, true, true};
constexpr bool kSwitchesLinked[] = {true, true, true, false};

void DrawFrame(cairo_t* cr, cairo_surface_t* strip, int frame, int frameHeight, int left, int top, double alpha) {
  cairo_save(cr);
  cairo_rectangle(cr, left, top, cairo_image_surface_get_width(strip), frameHeight);
  cairo_clip(cr);
  // Shifts the strip up until the wanted frame meets the clip, which hides its neighbours: frame 2
  // at height 43 and top 26 puts the strip's origin at 26 - 86 = -60.
  cairo_set_source_surface(cr, strip, left, top - frame * frameHeight);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

// The editor's text style asks for 10 pixels of ascent plus descent, which
// for DejaVu Sans is an em of about 8.6 pixels.
constexpr double kValueTextSize = 8.6;

void DrawValueText(cairo_t* cr, const Font& font, const char* text, double cx, double stripTop, double alpha) {
  font.Use(cr, kValueTextSize);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  cairo_set_source_rgba(cr, 0, 0, 0, alpha);
  // Centres the text by its advance width, rounded to a whole pixel; the baseline lies 13 pixels
  // below the strip's top.
  cairo_move_to(cr, std::round(cx - e.x_advance / 2), stripTop + 13);
  cairo_show_text(cr, text);
}

}  // namespace

void EditorPreview::Write(const std::string& path, bool linked) const {
  const Image panel(mFolder + "/Background.png");
  const Image uni(mFolder + "/KNB02uni43.png");
  const Image bi(mFolder + "/KNB02bi43.png");
  const Image slide(mFolder + "/Switch.png");
  Canvas canvas(lay::kWidth, lay::kHeight);
  cairo_t* cr = canvas.Context();
  cairo_set_source_surface(cr, panel.Surface(), 0, 0);
  cairo_paint(cr);
  int index = 0;
  for (const auto& knob : lay::kControls) {
    if (knob.kind == lay::kSwitch) continue;
    const KnobValue value = linked ? kWidest[index] : kDefaults[index];
    const bool bipolar = knob.kind == lay::kCentredKnob;
    // Position alone marks a channel 2 knob, with the centred kind excepted.
    const bool channel2 = knob.top > 100 && !bipolar;
    const double alpha = linked && channel2 ? 0.25 : 1.0;
    // With 43 frames, 0.3015 gives 42 * 0.3015 = 12.66 and so frame 13, while 1.0 gives the last
    // frame, 42.
    const int frame = static_cast<int>(std::lround((lay::kKnobFrames - 1) * value.normalised));
    DrawFrame(cr, bipolar ? bi.Surface() : uni.Surface(), frame, lay::kKnobSize, knob.left, knob.top, alpha);
    if (knob.kind == lay::kValueKnob) {
      const double stripTop = knob.top + lay::kValueKnobHeight - lay::kValueStripHeight;
      DrawValueText(cr, mBold, value.text, knob.left + lay::kKnobSize / 2.0, stripTop, alpha);
    }
    // Skipped switches do not advance the index, which keeps it in step with the knob tables.
    ++index;
  }
  index = 0;
  for (const auto& place : lay::kControls) {
    if (place.kind != lay::kSwitch) continue;
    const bool on = linked ? kSwitchesLinked[index] : kSwitchDefaults[index];
    DrawFrame(cr, slide.Surface(), on ? 1 : 0, lay::kSwitchHeight, place.left, place.top, 1.0);
    ++index;
  }
  PngFile::Write(canvas, path, PngChannels::Rgb);
}

}  // namespace artwork
