#pragma once

namespace render {

// Ctrl-C, SIGTERM and SIGHUP stop a render between blocks, so that the
// temporary output is removed instead of left behind half written.
class Interrupt {
public:
  static void Install();
  static bool Requested();
};

}  // namespace render
