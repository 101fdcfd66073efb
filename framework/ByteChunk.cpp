/*
 * Appends raw bytes and doubles to a vector and reads them back by position. A successful read
 * returns the position after it, which the caller can pass to the next read.
 */
#include "framework/ByteChunk.h"

#include <bit>
#include <cstring>
#include <limits>

int ByteChunk::Size() const { return static_cast<int>(mBytes.size()); }

const std::uint8_t* ByteChunk::Data() const { return mBytes.data(); }

std::uint8_t* ByteChunk::Data() { return mBytes.data(); }

void ByteChunk::Resize(int size) { mBytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0u); }

void ByteChunk::Clear() { mBytes.clear(); }

int ByteChunk::Put(const void* data, int n) {
  // The size is reported as an int, so the buffer never grows past what one can hold.
  if (data && n > 0 && n <= std::numeric_limits<int>::max() - Size()) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    mBytes.insert(mBytes.end(), p, p + n);
  }
  return Size();
}

int ByteChunk::Get(void* out, int n, int pos) const {
  // Subtracting pos, already known to be non-negative, cannot overflow as pos + n could. Past the
  // end the difference is negative, so even n = 0 fails.
  if (!out || n < 0 || pos < 0 || n > Size() - pos) {
    return -1;
  }
  if (n > 0) {
    std::memcpy(out, mBytes.data() + pos, static_cast<std::size_t>(n));
  }
  return pos + n;
}

bool ByteChunk::PutDouble(double value) {
  auto bits = std::bit_cast<std::uint64_t>(value);
  std::uint8_t le[8];
  for (auto& b : le) {
    b = static_cast<std::uint8_t>(bits & 0xFFu);
    bits >>= 8;
  }
  // Put returns the unchanged size when it refuses, so only growth by 8 means success.
  const int before = Size();
  return Put(le, 8) == before + 8;
}

int ByteChunk::GetDouble(double& out, int pos) const {
  std::uint8_t le[8];
  const int next = Get(le, 8, pos);
  if (next < 0) {
    return -1;
  }
  // Starts from le[7], the most significant byte, to undo PutDouble's order.
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) {
    bits = (bits << 8) | le[i];
  }
  out = std::bit_cast<double>(bits);
  return next;
}
