/*
 * Keeps a host stream's content in a byte vector with a single position that read, write and seek
 * all move. Tests fill it through the constructor or let a save write it, then look at the bytes,
 * the position and the number of reads directly. After writing, the position stands at the end, so
 * reading the same bytes back takes a seek or a new stream.
 */
#pragma once

#include "vst3/IBStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// A host's stream over a byte vector, as tests need it: reads deliver what is
// left, and a read that finds nothing reports success or failure as chosen,
// because hosts' streams differ there.
class TestStream final : public vst3::IBStream {
public:
  // What read returns when at least one byte is asked for and none is left.
  enum class EmptyRead { Succeeds, Fails };

  TestStream() = default;
  explicit TestStream(std::vector<std::uint8_t> content, EmptyRead emptyRead = EmptyRead::Succeeds)
      : bytes(std::move(content)), onEmptyRead(emptyRead) {}

  vst3::tresult PLUGIN_API queryInterface(const vst3::TUID queried, void** obj) override {
    if (vst3::FUnknown::iid.matches(queried) || vst3::IBStream::iid.matches(queried)) {
      addRef();
      *obj = this;
      return vst3::kResultOk;
    }
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  vst3::uint32 PLUGIN_API addRef() override { return ++references; }
  // Reaching 0 deletes nothing, so a test can keep the stream on its stack.
  vst3::uint32 PLUGIN_API release() override { return --references; }

  vst3::tresult PLUGIN_API read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override {
    ++reads;
    // A seek may leave the position past the end; the min keeps the unsigned subtraction from
    // wrapping. With 10 bytes and position 12, 0 are left.
    const std::size_t left = bytes.size() - std::min(position, bytes.size());
    const std::size_t n = numBytes > 0 ? std::min<std::size_t>(left, static_cast<std::size_t>(numBytes)) : 0;
    if (n > 0) {
      std::memcpy(buffer, bytes.data() + position, n);
    }
    position += n;
    if (numBytesRead) {
      *numBytesRead = static_cast<vst3::int32>(n);
    }
    // A short read is still a success: 4 bytes asked with 2 left delivers 2 and kResultOk. Asking
    // for 0 bytes succeeds in either mode.
    return n == 0 && numBytes > 0 && onEmptyRead == EmptyRead::Fails ? vst3::kResultFalse : vst3::kResultOk;
  }

  vst3::tresult PLUGIN_API write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override {
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    const std::size_t n = numBytes > 0 ? static_cast<std::size_t>(numBytes) : 0;
    // Grows only when the write passes the end: 4 bytes at position 8 of 10 make 12, while a write
    // inside keeps the bytes after it. A gap left by a seek is filled with zeros.
    if (bytes.size() < position + n) {
      bytes.resize(position + n);
    }
    std::copy(p, p + n, bytes.begin() + static_cast<std::ptrdiff_t>(position));
    position += n;
    if (numBytesWritten) {
      *numBytesWritten = static_cast<vst3::int32>(n);
    }
    return vst3::kResultOk;
  }

  vst3::tresult PLUGIN_API seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override {
    // A mode that is neither of the two named here counts from the end.
    const vst3::int64 base = mode == kIBSeekSet   ? 0
                             : mode == kIBSeekCur ? static_cast<vst3::int64>(position)
                                                  : static_cast<vst3::int64>(bytes.size());
    // A target before the start is refused with the position unchanged; one past the end is
    // accepted.
    if (base + pos < 0) {
      return vst3::kInvalidArgument;
    }
    position = static_cast<std::size_t>(base + pos);
    if (result) {
      *result = static_cast<vst3::int64>(position);
    }
    return vst3::kResultOk;
  }

  vst3::tresult PLUGIN_API tell(vst3::int64* pos) override {
    if (!pos) {
      return vst3::kInvalidArgument;
    }
    *pos = static_cast<vst3::int64>(position);
    return vst3::kResultOk;
  }

  std::vector<std::uint8_t> bytes;
  std::size_t position = 0;
  EmptyRead onEmptyRead = EmptyRead::Succeeds;
  // Counts calls, including those that deliver nothing, so 0 proves the stream was never read.
  int reads = 0;
  vst3::uint32 references = 1;
};
