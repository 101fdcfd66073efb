#pragma once

#include <cstdint>
#include <vector>

// A growable byte buffer for parameter blocks. Numbers are stored
// little-endian whatever the machine, so stored projects move between builds.
class ByteChunk {
public:
  int Size() const;
  const std::uint8_t* Data() const;
  std::uint8_t* Data();
  // Grows with zero bytes or cuts; a negative size counts as 0.
  void Resize(int size);
  void Clear();

  // Appends n bytes; returns the new size (n <= 0 or no data appends nothing).
  int Put(const void* data, int n);
  // Copies n bytes from pos; returns pos + n, or -1 when the buffer is too short.
  int Get(void* out, int n, int pos) const;

  bool PutDouble(double value);
  // Returns pos + 8, or -1 (out untouched) when fewer than 8 bytes remain.
  int GetDouble(double& out, int pos) const;

private:
  std::vector<std::uint8_t> mBytes;
};
