// fendle-render-reference OUT: renders the cross-platform cases through the
// built bundle and writes them as the reference the module tests compare
// with. The reference is the Linux bundle's output, so it is remade on Linux.
#include "tests/module/CrossPlatformRender.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fendle-render-reference OUT\n");
    return 2;
  }
  try {
    if (!moduletest::WriteRenderReference(argv[1], moduletest::RenderCrossPlatformCases())) {
      std::fprintf(stderr, "fendle-render-reference: cannot write %s\n", argv[1]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fendle-render-reference: %s\n", e.what());
    return 1;
  }
  return 0;
}
