// The editor drawn at a scale: device-sized buffer, the artwork of the
// scale (or the nearest larger one brought to size), the mouse mapped back
// to editor pixels.
#include "graphics/ArtworkScale.h"
#include "graphics/IKnobControl.h"
#include "graphics/IKnobMultiControl.h"
#include "tests/graphics/EditorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr IMouseMod kLeft{true, false, false, false, false};
constexpr int kStripId = 801;  // low enough to have artwork at other scales
constexpr int kFrames = 5;

// 1x: frame k is 0xFF0000kk; the 2x artwork's frame k is 0xFF00kk00, so a
// pixel tells which image it came from.
std::uint32_t OneX(int k) { return 0xFF000000u | static_cast<std::uint32_t>(k); }
std::uint32_t TwoX(int k) { return 0xFF000000u | (static_cast<std::uint32_t>(k) << 8); }

class ScaleTest : public EditorFixture {
protected:
  void SetUp() override {
    static const auto oneX = TestPng::Filmstrip(10, 10, kFrames, OneX);
    static const auto twoX = TestPng::Filmstrip(20, 20, kFrames, TwoX);
    // The 2x artwork waits in the cache, as the module's resource would.
    graphics.LoadBitmap(ArtworkScale::ResourceId(kStripId, 200), twoX.data(), twoX.size());
    strip = graphics.LoadBitmap(kStripId, oneX.data(), oneX.size(), kFrames);
    graphics.AttachBackground(Background());
    knob = new IKnobMultiControl(&delegate, 20, 10, 1, strip);
    graphics.AddControl(knob);
  }

  std::uint32_t DevicePixel(int x, int y) const { return graphics.Pixels()[y * graphics.WindowWidth() + x]; }

  IBitmap strip;
  IKnobMultiControl* knob = nullptr;
};

}  // namespace

TEST_F(ScaleTest, ScaleIsLimitedToOneToThreeAndSizesTheWindow) {
  struct Case {
    float asked;
    float scale;
    int width;
    int height;
  };
  const Case cases[] = {{2.0f, 2.0f, 200, 120},  {1.5f, 1.5f, 150, 90},
                        {1.25f, 1.25f, 125, 75}, {0.5f, 1.0f, 100, 60},
                        {3.5f, 3.0f, 300, 180},  {1.0f, 1.0f, 100, 60},
                        {1.1f, 1.1f, 110, 66},   {std::numeric_limits<float>::quiet_NaN(), 1.0f, 100, 60}};
  for (const Case& c : cases) {
    EXPECT_EQ(graphics.SetScale(c.asked), c.scale) << c.asked;
    EXPECT_EQ(graphics.WindowWidth(), c.width) << c.asked;
    EXPECT_EQ(graphics.WindowHeight(), c.height) << c.asked;
    EXPECT_EQ(graphics.Width(), 100) << "the layout stays";
    graphics.DrawAll();
    EXPECT_EQ(graphics.GetControl(1)->GetRECT(), IRECT(20, 10, 30, 20));
  }
}

TEST_F(ScaleTest, AtTwoTheKnobIsDrawnFromTheTwoTimesArtwork) {
  graphics.SetScale(2.0f);
  knob->SetValueFromPlug(0.5);  // frame 3 of 5
  graphics.DrawAll();
  // The control's 10 x 10 editor pixels at (20, 10) are device (40, 20)-(60, 40).
  EXPECT_EQ(DevicePixel(40, 20), TwoX(2));
  EXPECT_EQ(DevicePixel(59, 39), TwoX(2));
  EXPECT_EQ(DevicePixel(39, 20), 0xFFFFFFFFu) << "background left of it";
  EXPECT_EQ(DevicePixel(60, 39), 0xFFFFFFFFu);
  EXPECT_EQ(DevicePixel(59, 40), 0xFFFFFFFFu) << "and under it: no row of the next frame";

  knob->SetValueFromPlug(1.0);
  EXPECT_EQ(graphics.Refresh(), IRECT(40, 20, 60, 40)) << "the changed area, in device pixels";
  EXPECT_EQ(DevicePixel(50, 30), TwoX(4));
}

TEST_F(ScaleTest, WithoutArtworkForTheScaleTheNearestIsBroughtToSize) {
  graphics.SetScale(1.5f);  // no 1.5x artwork: the 2x frames, averaged down
  knob->SetValueFromPlug(0.25);
  graphics.DrawAll();
  // Frames of 15 x 15 device pixels at (30, 15).
  EXPECT_EQ(DevicePixel(30, 15), TwoX(1));
  EXPECT_EQ(DevicePixel(44, 29), TwoX(1)) << "a frame's last row keeps its own colour";
  EXPECT_EQ(DevicePixel(44, 30), 0xFFFFFFFFu);
  EXPECT_EQ(DevicePixel(45, 29), 0xFFFFFFFFu);

  graphics.SetScale(3.0f);  // above the largest artwork: the 1x image
  graphics.DrawAll();
  EXPECT_EQ(DevicePixel(60, 30), OneX(1));
  EXPECT_EQ(DevicePixel(89, 59), OneX(1));
}

TEST_F(ScaleTest, MouseAtDevicePixelsReachesControlsAtEditorPixels) {
  auto* fader = new IKnobControl(&delegate, IRECT(50, 0, 60, 40), 2);
  graphics.AddControl(fader);
  graphics.SetScale(2.0f);
  graphics.DrawAll();
  EXPECT_EQ(graphics.FindControl(20, 10), knob);
  delegate.log.clear();
  graphics.OnMouseDown(39, 20, kLeft);  // editor x 19.75: left of the knob
  graphics.OnMouseUp(39, 20, kLeft);
  EXPECT_TRUE(delegate.log.empty());
  graphics.OnMouseDown(40, 20, kLeft);
  graphics.OnMouseUp(40, 20, kLeft);
  EXPECT_EQ(delegate.log.front(), "begin 1");

  // 80 device pixels up at 2x are 40 editor pixels: a quarter of the travel
  // of a 40-pixel control at gearing 4, in one move or in 80 moves of one.
  for (int steps : {1, 80}) {
    fader->SetValueFromUserInput(0.5);
    graphics.OnMouseDown(110, 70, kLeft);
    int y = 70;
    for (int i = 0; i < steps; ++i) {
      const int next = 70 - 80 * (i + 1) / steps;
      graphics.OnMouseDrag(110, next, 0, next - y, kLeft);
      y = next;
    }
    graphics.OnMouseUp(110, y, kLeft);
    EXPECT_NEAR(fader->GetValue(), 0.75, 1e-12) << steps << " moves";
  }
}
