#pragma once

#include <algorithm>

// A rectangle in editor pixels: left and top inside, right and bottom just
// outside, so that W() and H() are R - L and B - T.
struct IRECT {
  int L = 0;
  int T = 0;
  int R = 0;
  int B = 0;

  constexpr IRECT() = default;
  constexpr IRECT(int l, int t, int r, int b) : L(l), T(t), R(r), B(b) {}

  constexpr int W() const { return R - L; }
  constexpr int H() const { return B - T; }
  constexpr bool Empty() const { return R <= L || B <= T; }
  constexpr bool AllZero() const { return L == 0 && T == 0 && R == 0 && B == 0; }
  constexpr bool Contains(int x, int y) const { return x >= L && x < R && y >= T && y < B; }
  constexpr bool Intersects(const IRECT& o) const { return !Intersect(o).Empty(); }

  // An empty operand contributes nothing.
  constexpr IRECT Union(const IRECT& o) const {
    if (Empty()) {
      return o;
    }
    if (o.Empty()) {
      return *this;
    }
    return IRECT(std::min(L, o.L), std::min(T, o.T), std::max(R, o.R), std::max(B, o.B));
  }

  constexpr IRECT Intersect(const IRECT& o) const {
    const IRECT r(std::max(L, o.L), std::max(T, o.T), std::min(R, o.R), std::min(B, o.B));
    return r.Empty() ? IRECT() : r;
  }

  constexpr bool operator==(const IRECT&) const = default;
};
