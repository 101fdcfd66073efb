/*
 * Finds or loads fonts in a process-wide cache, and measures and draws single-line text by walking
 * glyph advances. Draw relies on TextWidth for alignment and on GlyphFor for each mask.
 */
#include "graphics/Font.h"

#include "graphics/PixelBuffer.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace {

using FontKey = std::tuple<std::string, int, bool, bool, bool>;

std::mutex& CacheMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<FontKey, std::unique_ptr<const Font>>& Cache() {
  static std::map<FontKey, std::unique_ptr<const Font>> cache;
  return cache;
}

}  // namespace

const Font* Font::Get(const char* name, int cellHeight, bool bold, bool italic, bool antiAliased) {
  if (!name || cellHeight <= 0 || cellHeight > 512) {
    return nullptr;
  }
  // Held through the load as well, so two threads asking for the same key cannot both load it.
  std::scoped_lock lock(CacheMutex());
  FontKey key{name, cellHeight, bold, italic, antiAliased};
  auto it = Cache().find(key);
  if (it != Cache().end()) {
    return it->second.get();
  }
  const Font* font = Load(name, cellHeight, bold, italic, antiAliased);
  // A failure is cached too, so a machine without fonts does not search on every redraw.
  Cache().emplace(std::move(key), std::unique_ptr<const Font>(font));
  return font;
}

const Font::Glyph& Font::GlyphFor(char c) const {
  const int code = static_cast<unsigned char>(c);
  // Codes outside the range borrow the glyph of '?'.
  const int i = code >= kFirst && code <= kLast ? code : '?';
  return mGlyphs[static_cast<std::size_t>(i - kFirst)];
}

int Font::TextWidth(const char* text) const {
  int width = 0;
  for (const char* p = text; p && *p; ++p) {
    width += GlyphFor(*p).advance;
  }
  return width;
}

void Font::Draw(PixelBuffer& buffer, const char* text, const IRECT& rect, int align, IColor color, float weight) const {
  const int width = TextWidth(text);
  int x = rect.L;
  if (align == 1) {
    // Text wider than the rectangle overhangs both sides: width 70 in 50 starts at L - 10.
    x = rect.L + (rect.W() - width) / 2;
  } else if (align == 2) {
    x = rect.R - width;
  }
  // Centres ascent plus descent: T = 10, height 20, ascent 11 and descent 3 give 10 + 3 + 11 = 24.
  const int baseline = rect.T + (rect.H() - (mAscent + mDescent)) / 2 + mAscent;
  const IRECT savedClip = buffer.Clip();
  // An empty clip on entry counts as no limit, so rect alone applies; an empty intersection draws
  // nothing.
  buffer.SetClip(savedClip.Empty() ? rect : savedClip.Intersect(rect));
  if (!buffer.Clip().Empty()) {
    for (const char* p = text; p && *p; ++p) {
      const Glyph& g = GlyphFor(*p);
      buffer.BlendMask(g.coverage.data(), g.width, g.height, g.width, x + g.left, baseline - g.top, color, weight);
      x += g.advance;
    }
  }
  buffer.SetClip(savedClip);
}
