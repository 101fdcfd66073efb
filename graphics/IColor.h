#pragma once

#include <cstdint>

// A colour with 8-bit channels, alpha first.
struct IColor {
  int A = 255;
  int R = 0;
  int G = 0;
  int B = 0;

  constexpr IColor() = default;
  constexpr IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}

  // Straight (not premultiplied) 0xAARRGGBB; channels outside 0-255 are limited.
  constexpr std::uint32_t Packed() const { return (Clamp(A) << 24) | (Clamp(R) << 16) | (Clamp(G) << 8) | Clamp(B); }

  constexpr bool operator==(const IColor&) const = default;

private:
  static constexpr std::uint32_t Clamp(int c) { return static_cast<std::uint32_t>(c < 0 ? 0 : (c > 255 ? 255 : c)); }
};
