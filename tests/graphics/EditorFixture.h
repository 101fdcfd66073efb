/*
 * Gives each test a 100 by 60 offscreen editor and a delegate that records its calls, along with
 * bitmaps of known colours. A test loads a strip, hands it to a control, draws, and reads the
 * result back through Pixel.
 */
#pragma once

#include "graphics/IGraphics.h"
#include "tests/graphics/RecordingDelegate.h"
#include "tests/graphics/TestPng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// An offscreen editor with test filmstrips whose frames are told apart by
// colour: frame k of a knob is 0xFF0000kk, opaque.
class EditorFixture : public ::testing::Test {
protected:
  static constexpr int kKnobFrames = 11;
  static constexpr int kKnobSize = 10;

  static std::uint32_t KnobFrameColour(int k) { return 0xFF000000u | static_cast<std::uint32_t>(k); }

  IBitmap KnobStrip() {
    // The PNG is encoded once and shared by later tests, while loading is repeated for each test's
    // own graphics.
    static const auto png = TestPng::Filmstrip(kKnobSize, kKnobSize, kKnobFrames, KnobFrameColour);
    return graphics.LoadBitmap(9101, png.data(), png.size(), kKnobFrames);
  }
  IBitmap SwitchStrip() {
    static const auto png = TestPng::Filmstrip(8, 4, 2, [](int k) { return k ? 0xFF00FF00u : 0xFFFF0000u; });
    return graphics.LoadBitmap(9102, png.data(), png.size(), 2);
  }
  IBitmap Background() {
    static const auto png = TestPng::Encode(100, 60, std::vector<std::uint32_t>(6000, 0xFFFFFFFFu), false);
    return graphics.LoadBitmap(9103, png.data(), png.size(), 1);
  }

  std::uint32_t Pixel(int x, int y) const { return graphics.Pixels()[y * graphics.Width() + x]; }

  // Declared before graphics, which is constructed with it and must be destroyed first.
  RecordingDelegate delegate{8};
  IGraphics graphics{delegate, 100, 60, 25};
};
