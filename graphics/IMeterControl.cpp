#include "graphics/IMeterControl.h"

#include "graphics/IGraphics.h"

#include <algorithm>
#include <chrono>
#include <cmath>

IMeterControl::IMeterControl(IEditorDelegate* delegate, const IRECT& rect, double fullScale, Growth growth,
                             const Ballistics& ballistics, const Colors& colors)
    : IControl(delegate, rect),
      mFullScale(fullScale > 0.0 ? fullScale : 1.0),
      mGrowth(growth),
      mBallistics(ballistics),
      mColors(colors) {}

double IMeterControl::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool IMeterControl::TakeChanges(bool held) {
  Step(ReadLevel(), Seconds());
  const int bar = ToPixels(mShown);
  const int mark = ToPixels(mMark);
  if (bar != mBarPixels || mark != mMarkPixels) {
    mBarPixels = bar;
    mMarkPixels = mark;
    SetDirty(false);
  }
  return IControl::TakeChanges(held);
}

void IMeterControl::Step(double level, double now) {
  // Beyond full scale there is nothing more to show, and an infinite level
  // would never fall; NaN shows nothing.
  level = level > 0.0 ? std::min(level, mFullScale) : 0.0;
  // The first look, or a clock that went back, starts from the level itself.
  const double elapsed = mLastStep < 0.0 || now < mLastStep ? 0.0 : now - mLastStep;
  mLastStep = now;
  const double fall = mBallistics.fallPerSecond * elapsed;
  mShown = std::max(level, mShown - fall);
  if (mShown >= mMark) {
    mMark = mShown;
    mMarkSince = now;
  } else if (now - mMarkSince > mBallistics.holdSeconds) {
    // Held long enough: the mark falls as the bar does, from where the
    // hold ended, never below the bar.
    const double falling = std::min(elapsed, now - mMarkSince - mBallistics.holdSeconds);
    mMark = std::max(mShown, mMark - mBallistics.fallPerSecond * falling);
  }
}

int IMeterControl::ToPixels(double level) const {
  const double pixels = std::round(level / mFullScale * mRECT.H());
  return static_cast<int>(std::clamp(pixels, 0.0, static_cast<double>(mRECT.H())));
}

// Pixels [from, to) counted from the bar's origin.
IRECT IMeterControl::Band(int from, int to) const {
  if (mGrowth == Growth::kDown) {
    return IRECT(mRECT.L, mRECT.T + from, mRECT.R, mRECT.T + to);
  }
  return IRECT(mRECT.L, mRECT.B - to, mRECT.R, mRECT.B - from);
}

bool IMeterControl::Draw(IGraphics& graphics) {
  if (mBarPixels > 0) {
    graphics.FillRect(mColors.bar, Band(0, mBarPixels));
  }
  if (mMarkPixels > 0) {
    graphics.FillRect(mColors.mark, Band(std::max(0, mMarkPixels - kMarkThickness), mMarkPixels));
  }
  return true;
}

bool IMeterControl::IsHit(int, int) const { return false; }
