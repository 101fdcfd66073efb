/*
 * Serves a byte vector forward only, in capped pieces, with mPosition and mCalls carrying the
 * state from one read to the next.
 */
#include "fuzz/HostileStream.h"

#include <algorithm>
#include <cstring>

namespace fuzz {

vst3::tresult HostileStream::queryInterface(const vst3::TUID queried, void** obj) {
  if (!obj) {
    return vst3::kInvalidArgument;
  }
  const bool known = queried && (vst3::FUnknown::iid.matches(queried) || vst3::IBStream::iid.matches(queried));
  *obj = known ? this : nullptr;
  return known ? vst3::kResultOk : vst3::kNoInterface;
}

vst3::tresult HostileStream::read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) {
  // Counts from zero, so a limit of 2 lets two reads through and fails the third and later ones
  // without touching the outputs.
  if (mCalls++ >= mFailFromCall) {
    return vst3::kResultFalse;
  }
  const std::size_t left = mBytes.size() - mPosition;
  const std::size_t wanted = numBytes > 0 ? static_cast<std::size_t>(numBytes) : 0;
  // With 10 bytes left, 8 wanted and a cap of 3, n is 3. A negative cap counts as 0, and the end
  // of the data gives n = 0 with kResultOk.
  const std::size_t n = std::min({left, wanted, static_cast<std::size_t>(std::max(mMaxPerRead, 0))});
  if (n > 0) {
    std::memcpy(buffer, mBytes.data() + mPosition, n);
    mPosition += n;
  }
  if (numBytesRead && mReportsCount) {
    *numBytesRead = static_cast<vst3::int32>(n);
  }
  return vst3::kResultOk;
}

vst3::tresult HostileStream::write(void*, vst3::int32, vst3::int32* numBytesWritten) {
  if (numBytesWritten) {
    *numBytesWritten = 0;
  }
  return vst3::kResultFalse;
}

vst3::tresult HostileStream::seek(vst3::int64, vst3::int32, vst3::int64*) { return vst3::kResultFalse; }

vst3::tresult HostileStream::tell(vst3::int64* pos) {
  if (pos) {
    *pos = static_cast<vst3::int64>(mPosition);
  }
  return vst3::kResultOk;
}

}  // namespace fuzz
