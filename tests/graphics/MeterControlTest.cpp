/*
 * Checks a level meter whose bar jumps up with the level and falls at a fixed rate, with a mark
 * that holds the peak before falling too. The test supplies both level and clock through the two
 * overridden methods, so each Refresh works from exact times and no test has to wait. With 24
 * units over 48 pixels, one unit is 2 pixels, which is how the expected rows follow from the
 * levels.
 */
#include "graphics/IMeterControl.h"

#include "tests/graphics/EditorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr std::uint32_t kBar = 0xFFF0A020u;
constexpr std::uint32_t kMark = 0xFFFFFFC0u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// A meter of 24 units over 48 pixels, fed levels and times by the test.
class ScriptedMeter : public IMeterControl {
public:
  // The ballistics are a fall of 20 units a second and a hold of 1 second for the mark.
  ScriptedMeter(IEditorDelegate* delegate, const IRECT& rect, Growth growth)
      : IMeterControl(delegate, rect, 24.0, growth, Ballistics{20.0, 1.0},
                      Colors{IColor(255, 0xF0, 0xA0, 0x20), IColor(255, 0xFF, 0xFF, 0xC0)}) {}
  double level = 0.0;
  double now = 100.0;

protected:
  double ReadLevel() override { return level; }
  double Seconds() const override { return now; }
};

class MeterControlTest : public EditorFixture {
protected:
  void SetUp() override {
    graphics.AttachBackground(Background());
    // The meter is 48 pixels high, from row 6 up to but not including row 54. It is first drawn at
    // level 0 and 100 seconds, which is where the falls are timed from.
    meter = new ScriptedMeter(&delegate, IRECT(40, 6, 48, 54), IMeterControl::Growth::kDown);
    graphics.AddControl(meter);
    graphics.DrawAll();
  }
  // Where the refresh at `now` seconds with `level` leaves bar and mark.
  void Look(double now, double level) {
    meter->now = now;
    meter->level = level;
    graphics.Refresh();
  }
  // Rows of the meter's column in each colour, from the top.
  int Rows(std::uint32_t colour) const {
    int rows = 0;
    // Column 44 is in the middle of the meter, and each matching row adds 1.
    for (int y = 6; y < 54; ++y) rows += Pixel(44, y) == colour;
    return rows;
  }

  ScriptedMeter* meter = nullptr;
};

TEST_F(MeterControlTest, TheBarRisesAtOnceAndFallsTwentyUnitsASecond) {
  Look(100.0, 12.0);
  EXPECT_EQ(meter->BarPixels(), 24);
  // The mark is painted over the end of the bar, so the rows of both colours together make up the
  // 24.
  EXPECT_EQ(Rows(kBar) + Rows(kMark), 24) << "a rise shows at the next refresh";
  EXPECT_EQ(Pixel(44, 6), kBar) << "the bar hangs from the top";
  EXPECT_EQ(Pixel(44, 6 + 24), kWhite);
  // Level 0 from now on: 20 units a second is 40 pixels a second.
  const struct {
    double now;
    int bar;
  } falls[] = {{100.1, 20}, {100.2, 16}, {100.5, 4}, {100.6, 0}, {101.0, 0}};
  // After 0.1 seconds the level of 12 has fallen by 2 to 10, which is 20 pixels. After 0.6 seconds
  // it reaches 0 and stays there.
  for (const auto& f : falls) {
    Look(f.now, 0.0);
    EXPECT_EQ(meter->BarPixels(), f.bar) << f.now;
    EXPECT_EQ(Rows(kBar), f.bar) << "the mark holds below the bar's end: " << f.now;
  }
  Look(101.05, 3.0);
  EXPECT_EQ(meter->BarPixels(), 6) << "a new level above the falling bar takes over at once";
}

TEST_F(MeterControlTest, TheMarkHoldsTheHighestLevelASecondThenFalls) {
  Look(100.0, 18.0);  // 36 pixels
  // 18 less 10 is 8, still above the new level of 6, so the bar stands at 16 pixels. The mark is
  // two rows thick and ends at pixel 36, covering rows 34 and 35 of the meter.
  Look(100.5, 6.0);   // the bar fell 10 units; the mark stays
  EXPECT_EQ(meter->BarPixels(), 16);
  EXPECT_EQ(meter->MarkPixels(), 36);
  EXPECT_EQ(Pixel(44, 6 + 35), kMark);
  EXPECT_EQ(Pixel(44, 6 + 34), kMark);
  EXPECT_EQ(Pixel(44, 6 + 33), kWhite) << "between the bar and the mark, the background";
  Look(101.0, 6.0);
  EXPECT_EQ(meter->MarkPixels(), 36) << "held for the whole second";
  // The hold ended at 101.0, so the mark has fallen for 0.25 seconds: 18 less 5 is 13 units, or 26
  // pixels.
  Look(101.25, 6.0);
  EXPECT_EQ(meter->MarkPixels(), 26) << "then falling 20 units a second from the end of the hold";
  // A full second of falling would take the mark below zero, so the bar's 6 units stop it.
  Look(102.0, 6.0);
  EXPECT_EQ(meter->MarkPixels(), 12) << "never below the bar";
  EXPECT_EQ(meter->BarPixels(), 12);
}

TEST_F(MeterControlTest, RedrawsOnlyWhenAPixelChangesAndTakesNoMouse) {
  Look(100.0, 10.0);
  // 10.001 units are 20.002 pixels, which still rounds to the 20 already drawn.
  meter->now = 100.0001;
  meter->level = 10.001;
  EXPECT_TRUE(graphics.Refresh().Empty()) << "less than a pixel: nothing redrawn";
  Look(100.1, 10.5);
  EXPECT_EQ(meter->BarPixels(), 21);
  EXPECT_EQ(graphics.FindControl(44, 20), graphics.GetControl(0)) << "the mouse finds what lies under the meter";
  // Out of range and not a number: a full bar, no bar.
  for (double level : {1e9, std::numeric_limits<double>::infinity()}) {
    Look(100.2, level);
    EXPECT_EQ(meter->BarPixels(), 48);
  }
  // By 200 seconds the full bar has long run out, so only the unusable level could still raise it.
  Look(200.0, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(meter->BarPixels(), 0);
  // Time runs back by a second here. Taken as it is, a negative interval would turn the fall into
  // a rise of 20 units.
  Look(199.0, 5.0);
  EXPECT_EQ(meter->BarPixels(), 10) << "a clock that went back shows the level as it is";
}

TEST_F(MeterControlTest, AMeterMayGrowFromTheBottom) {
  auto* rising = new ScriptedMeter(&delegate, IRECT(60, 6, 68, 54), IMeterControl::Growth::kUp);
  graphics.AddControl(rising);
  rising->level = 6.0;
  graphics.Refresh();
  // Growing upwards, 6 units fill the 12 rows from 53 up to 42. The mark takes the top two, 42 and
  // 43, and row 41 is background again.
  EXPECT_EQ(Pixel(64, 53), kBar);
  EXPECT_EQ(Pixel(64, 54 - 11), kMark);
  EXPECT_EQ(Pixel(64, 54 - 13), kWhite);
}

}  // namespace
