/*
 * Serves reads and writes from one byte vector through a single shared position. Each successful
 * transfer moves that position, so data just written can be read back only after a seek or Rewind.
 * Refused or failed calls leave both the bytes and the position as they were, and the optional
 * byte counts then read 0.
 */
#include "tools/vst3host/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace vst3host {

MemoryStream::MemoryStream(std::vector<std::uint8_t> bytes) : mBytes(std::move(bytes)) {}

vst3::tresult PLUGIN_API MemoryStream::queryInterface(const vst3::TUID queried, void** obj) {
  if (!obj) return vst3::kInvalidArgument;
  if (vst3::FUnknown::iid.matches(queried) || vst3::IBStream::iid.matches(queried)) {
    addRef();
    *obj = static_cast<vst3::IBStream*>(this);
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::tresult PLUGIN_API MemoryStream::read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) {
  if (numBytesRead) *numBytesRead = 0;
  if (numBytes < 0 || (numBytes > 0 && !buffer)) return vst3::kInvalidArgument;
  const auto size = static_cast<vst3::int64>(mBytes.size());
  // Seeking may leave the position past the end; with 10 bytes and position 12 the difference is
  // -2, which is clamped to 0.
  const vst3::int64 available = std::max<vst3::int64>(0, size - mPosition);
  // A request beyond the end is cut short rather than refused: 10 bytes, position 8 and a request
  // for 4 give 2.
  const auto n = static_cast<vst3::int32>(std::min<vst3::int64>(numBytes, available));
  // An empty vector may have a null data pointer, so memcpy is skipped when there is nothing to
  // copy.
  if (n > 0) std::memcpy(buffer, mBytes.data() + mPosition, static_cast<std::size_t>(n));
  mPosition += n;
  if (numBytesRead) *numBytesRead = n;
  return vst3::kResultOk;
}

vst3::tresult PLUGIN_API MemoryStream::write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) {
  if (numBytesWritten) *numBytesWritten = 0;
  if (numBytes < 0 || (numBytes > 0 && !buffer)) return vst3::kInvalidArgument;
  const vst3::int64 end = mPosition + numBytes;
  try {
    // Grows before copying. With 4 bytes and position 6, writing 2 resizes to 8 and leaves bytes 4
    // and 5 zero. A write inside the existing bytes overwrites them and never shrinks the vector.
    if (end > static_cast<vst3::int64>(mBytes.size())) mBytes.resize(static_cast<std::size_t>(end));
  } catch (const std::bad_alloc&) {
    return vst3::kOutOfMemory;
  } catch (const std::length_error&) {
    return vst3::kOutOfMemory;
  }
  if (numBytes > 0) std::memcpy(mBytes.data() + mPosition, buffer, static_cast<std::size_t>(numBytes));
  mPosition = end;
  if (numBytesWritten) *numBytesWritten = numBytes;
  return vst3::kResultOk;
}

vst3::tresult PLUGIN_API MemoryStream::seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) {
  vst3::int64 base = 0;
  // The mode picks what pos is relative to: kIBSeekEnd with pos -4 on 10 bytes gives 6. An unknown
  // mode returns before the position changes.
  switch (mode) {
    case kIBSeekSet: base = 0; break;
    case kIBSeekCur: base = mPosition; break;
    case kIBSeekEnd: base = static_cast<vst3::int64>(mBytes.size()); break;
    default: return vst3::kInvalidArgument;
  }
  // A position before the start, or one that overflows, is refused and the
  // stream stays where it was.
  if ((pos < 0 && base + pos < 0) || (pos > 0 && base > std::numeric_limits<std::int32_t>::max() - pos)) {
    return vst3::kInvalidArgument;
  }
  mPosition = base + pos;
  if (result) *result = mPosition;
  return vst3::kResultOk;
}

vst3::tresult PLUGIN_API MemoryStream::tell(vst3::int64* pos) {
  if (!pos) return vst3::kInvalidArgument;
  *pos = mPosition;
  return vst3::kResultOk;
}

}  // namespace vst3host
