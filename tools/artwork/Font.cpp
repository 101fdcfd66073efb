/*
 * Turns a family name and a weight into a cairo font face and sets it up for drawing. The
 * constructor asks fontconfig for a match, refuses a substitute, and builds the face from a
 * pattern holding just the file and face index. Use can then be called for any context and size,
 * and leaves the face, size and font options set on that context.
 */
#include "tools/artwork/Font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <memory>
#include <stdexcept>

namespace artwork {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

Pattern MatchFile(const std::string& family, bool bold) {
  Pattern wanted(FcPatternCreate());
  FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(wanted.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, wanted.get(), &result));
  // Both strings point into `match`, which must stay alive until they have been compared and
  // copied into the new pattern.
  FcChar8* matchedFamily = nullptr;
  FcChar8* file = nullptr;
  int weight = 0;
  int index = 0;
  // Fontconfig returns its nearest font even when the family is not installed, so the result is
  // compared with the request. The weight test works both ways: a bold face fails a regular
  // request, and a semi-bold one fails a bold request.
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &matchedFamily) != FcResultMatch ||
      FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch ||
      FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight) != FcResultMatch ||
      family != reinterpret_cast<const char*>(matchedFamily) || (weight >= FC_WEIGHT_BOLD) != bold) {
    throw std::runtime_error("font \"" + family + (bold ? " Bold" : "") +
                             "\" not found through fontconfig (Debian: fonts-dejavu-core)");
  }
  // A font collection holds several faces in one file, and the index tells which; it stays 0 if
  // the match gives none.
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
  Pattern fileOnly(FcPatternCreate());
  FcPatternAddString(fileOnly.get(), FC_FILE, file);
  FcPatternAddInteger(fileOnly.get(), FC_INDEX, index);
  return fileOnly;
}

}  // namespace

Font::Font(const std::string& family, bool bold) {
  const Pattern pattern = MatchFile(family, bold);
  mFace = cairo_ft_font_face_create_for_pattern(pattern.get());
  if (cairo_font_face_status(mFace) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(mFace);
    throw std::runtime_error("cairo cannot use the font " + family);
  }
}

Font::~Font() { cairo_font_face_destroy(mFace); }

void Font::Use(cairo_t* context, double size) const {
  cairo_set_font_face(context, mFace);
  cairo_set_font_size(context, size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  // Without metric hinting, advances stay fractional and are not rounded to whole pixels, which
  // keeps measured text widths in proportion to the size.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  cairo_set_font_options(context, options);
  cairo_font_options_destroy(options);
}

}  // namespace artwork
