#pragma once

// The scales a module's artwork comes in, and where each image is found at
// each: resource id at 1x, percent * 100 + id above it (101 at 150 % is
// 15101, at 200 % 20101, at 300 % 30101), so that every image of every
// scale stays a 16-bit resource id. An image at scale s is its 1x size times
// s, rounded; a filmstrip's frames each are.
class ArtworkScale {
public:
  static constexpr int kPercents[] = {150, 200, 300};
  static constexpr int kMaxId = 999;

  // The resource id of the image at percent; id itself at 100.
  static constexpr int ResourceId(int id, int percent) { return percent == 100 ? id : percent * 100 + id; }
  // The artwork percent for scale, or 0 when no artwork is made for it.
  static int PercentFor(float scale);
  // n 1x pixels at scale, rounded to the nearest pixel.
  static int Scaled(int n, float scale);
};
