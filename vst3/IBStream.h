/*
 * Declares the stream that carries saved state, with int32 lengths per call and int64 positions.
 */
#pragma once
#include "vst3/FUnknown.h"

namespace vst3 {

// A host's byte stream, handed to state save and restore.
class IBStream : public FUnknown {
public:
  enum SeekMode : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };

  // numBytesRead can be smaller than numBytes, as at the end of the stream, so go by that count.
  virtual tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
  virtual tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
  virtual tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) = 0;
  virtual tresult PLUGIN_API tell(int64* pos) = 0;

  static constexpr Uid iid = makeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

protected:
  ~IBStream() = default;
};

}  // namespace vst3
