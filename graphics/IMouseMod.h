#pragma once

// Buttons and modifier keys of a mouse or key event: left and right button,
// Shift, Control, Alt.
struct IMouseMod {
  bool L = false;
  bool R = false;
  bool S = false;
  bool C = false;
  bool A = false;
};
