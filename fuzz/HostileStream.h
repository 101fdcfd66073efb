#pragma once
#include "vst3/IBStream.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace fuzz {

// A host stream that reads back bytes awkwardly: at most a few bytes per
// call, failing from some call on, and sometimes without reporting how many
// bytes it gave. Writes are refused. A stack object: reference counting is a
// no-op.
class HostileStream final : public vst3::IBStream {
public:
  HostileStream(std::vector<std::uint8_t> bytes, int maxPerRead, int failFromCall, bool reportsCount)
      : mBytes(std::move(bytes)), mMaxPerRead(maxPerRead), mFailFromCall(failFromCall), mReportsCount(reportsCount) {}

  vst3::tresult PLUGIN_API queryInterface(const vst3::TUID queried, void** obj) override;
  vst3::uint32 PLUGIN_API addRef() override { return 1; }
  vst3::uint32 PLUGIN_API release() override { return 1; }
  vst3::tresult PLUGIN_API read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override;
  vst3::tresult PLUGIN_API write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override;
  vst3::tresult PLUGIN_API seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
  vst3::tresult PLUGIN_API tell(vst3::int64* pos) override;

private:
  std::vector<std::uint8_t> mBytes;
  std::size_t mPosition = 0;
  int mMaxPerRead;
  int mFailFromCall;
  bool mReportsCount;
  int mCalls = 0;
};

}  // namespace fuzz
