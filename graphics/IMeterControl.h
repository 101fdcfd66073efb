#pragma once

#include "graphics/IColor.h"
#include "graphics/IControl.h"

class IEditorDelegate;

// A bar meter with a studio meter's ballistics: the bar rises at once to a
// new level, falls by at most `fallPerSecond`, and a mark holds the highest
// level for `holdSeconds` before it falls the same way. Levels run from 0
// (no bar) to `fullScale` (the whole rectangle); the bar grows from the top
// or from the bottom edge. Its frame and scale are the background's; the
// control draws only the bar and the mark.
//
// Threads: the editor's, like every control. It reads a new level on each
// refresh (ReadLevel, a derived class's) and redraws only when the bar or
// the mark moves by a pixel. It is bound to no parameter and takes no mouse.
class IMeterControl : public IControl {
public:
  enum class Growth { kDown, kUp };
  struct Ballistics {
    double fallPerSecond;
    double holdSeconds;
  };
  struct Colors {
    IColor bar;
    IColor mark;
  };

  IMeterControl(IEditorDelegate* delegate, const IRECT& rect, double fullScale, Growth growth,
                const Ballistics& ballistics, const Colors& colors);

  bool TakeChanges(bool held = false) override;
  bool Draw(IGraphics& graphics) override;
  bool IsHit(int x, int y) const override;

  // Pixels of the bar and of the distance from its origin to the mark's far
  // edge, as drawn next.
  int BarPixels() const { return mBarPixels; }
  int MarkPixels() const { return mMarkPixels; }

  static constexpr int kMarkThickness = 2;

protected:
  // The level to show now, in the meter's units.
  virtual double ReadLevel() = 0;
  // Seconds on a steady clock; a test gives its own.
  virtual double Seconds() const;

private:
  void Step(double level, double now);
  int ToPixels(double level) const;
  IRECT Band(int from, int to) const;

  double mFullScale;
  Growth mGrowth;
  Ballistics mBallistics;
  Colors mColors;
  double mShown = 0.0;
  double mMark = 0.0;
  double mMarkSince = 0.0;
  double mLastStep = -1.0;  // no step yet
  int mBarPixels = 0;
  int mMarkPixels = 0;
};
