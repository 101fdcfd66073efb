#pragma once

#include <cstddef>

struct ResourceBytes {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

// The module's embedded resource of type "PNG" under this identifier (101-104); empty when absent.
ResourceBytes FindPngResource(int id);
