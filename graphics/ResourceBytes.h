#pragma once

#include <cstddef>

// Bytes of a resource carried inside a binary; both fields zero when there is
// no such resource. The bytes live as long as the binary and may be read from
// any thread.
struct ResourceBytes {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};
