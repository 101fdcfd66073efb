#pragma once

struct Lv2Registration;

// The one plug-in a bundle's binary offers, handed over while the binary
// loads (from a static object's initialiser: before a host can call its
// descriptor function). The record must live as long as the binary. Until
// then the binary offers no descriptor.
class Lv2Module {
public:
  // Returns true, for use as an initialiser.
  static bool Register(const Lv2Registration& registration);
  // Null before Register.
  static const Lv2Registration* Registration();
};
