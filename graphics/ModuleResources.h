#pragma once

#include <cstddef>

// Bytes of a resource carried inside the module; both fields zero when the
// module has no such resource. The bytes live as long as the module and may
// be read from any thread.
struct ResourceBytes {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

// The module's embedded resource of type "PNG" under this identifier (101-104); empty when absent.
ResourceBytes FindPngResource(int id);

#if defined(_WIN32)
// The instance handle of the module whose resources FindPngResource reads;
// until it is set, the binary FindPngResource is linked into.
void SetResourceModule(void* module);
#endif
