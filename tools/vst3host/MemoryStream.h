#pragma once
#include "tools/vst3host/HostRefCount.h"
#include "vst3/IBStream.h"

#include <cstdint>
#include <vector>

namespace vst3host {

// A seekable byte stream over a vector, handed to a plug-in's state calls.
// Reading at the end succeeds with 0 bytes, as a file stream would; writing
// past the end grows the vector (a gap left by seeking is zero-filled).
// The plug-in calls it on the thread of the state call the stream was handed
// to, with whatever lock that call holds; the stream takes none, so one
// stream serves one call at a time.
class MemoryStream final : public vst3::IBStream {
public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<std::uint8_t> bytes);

  vst3::tresult PLUGIN_API queryInterface(const vst3::TUID queried, void** obj) override;
  vst3::uint32 PLUGIN_API addRef() override { return mRefs.Add(); }
  vst3::uint32 PLUGIN_API release() override { return mRefs.Drop(); }

  vst3::tresult PLUGIN_API read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override;
  vst3::tresult PLUGIN_API write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override;
  vst3::tresult PLUGIN_API seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
  vst3::tresult PLUGIN_API tell(vst3::int64* pos) override;

  const std::vector<std::uint8_t>& Bytes() const { return mBytes; }
  vst3::int64 Position() const { return mPosition; }
  // Back to the start, for reading what was just written.
  void Rewind() { mPosition = 0; }
  vst3::uint32 RefCount() const { return mRefs.Count(); }

private:
  std::vector<std::uint8_t> mBytes;
  vst3::int64 mPosition = 0;
  HostRefCount mRefs;
};

}  // namespace vst3host
