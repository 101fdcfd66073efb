#pragma once

#include "graphics/IColor.h"

#include <cstring>

class Font;

// A text style: a plain record that controls copy. The size is the height of
// the character cell in pixels (ascent plus descent), as Windows reads a font
// height, so a face lays out alike on both systems.
struct IText {
  enum EStyle { kStyleNormal = 0, kStyleBold = 1, kStyleItalic = 2 };
  enum EAlign { kAlignNear = 0, kAlignCenter = 1, kAlignFar = 2 };
  enum EQuality { kQualityDefault = 0, kQualityNonAntiAliased = 1, kQualityAntiAliased = 2, kQualityClearType = 3 };

  static constexpr int kFontNameSize = 32;

  char mFont[kFontNameSize] = "Arial";
  int mSize = 12;
  IColor mColor = IColor(255, 0, 0, 0);
  IColor mTextEntryBGColor = IColor(255, 255, 255, 255);
  IColor mTextEntryFGColor = IColor(255, 0, 0, 0);
  EStyle mStyle = kStyleNormal;
  EAlign mAlign = kAlignCenter;
  int mOrientation = 0;  // degrees; only 0 (horizontal) is drawn
  EQuality mQuality = kQualityDefault;
  // Resolved on first use, for the cell height in device pixels it was
  // resolved for; faces live as long as the process.
  mutable const Font* mCached = nullptr;
  mutable int mCachedHeight = 0;

  IText() = default;
  IText(int size, const IColor& color, const char* font, EStyle style, EAlign align, int orientation, EQuality quality)
      : mSize(size), mColor(color), mStyle(style), mAlign(align), mOrientation(orientation), mQuality(quality) {
    SetFont(font);
  }

  // The name is cut to what fits, always zero-terminated.
  void SetFont(const char* font) {
    std::memset(mFont, 0, sizeof mFont);
    if (font) {
      std::strncpy(mFont, font, sizeof mFont - 1);
    }
    mCached = nullptr;
  }
};
