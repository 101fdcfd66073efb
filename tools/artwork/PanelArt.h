#pragma once

namespace artwork {

class Canvas;
class Font;

// The editor's background: a green panel with vertical streaks, engraved
// section lines, screws, the recessed windows the editor writes values
// into, the dark windows its meters fill with their scale, and every
// caption. The editor draws no label of its own.
class PanelArt {
public:
  explicit PanelArt(const Font& bold) : mBold(bold) {}

  // Draws the whole panel over the canvas (645 x 200, fully opaque).
  void Draw(Canvas& canvas) const;

private:
  void DrawCaptions(Canvas& canvas) const;
  void DrawTitle(Canvas& canvas) const;
  void DrawKnobCaptions(Canvas& canvas) const;
  void DrawSwitchCaptions(Canvas& canvas) const;
  void DrawMeterScale(Canvas& canvas) const;

  const Font& mBold;
};

}  // namespace artwork
