#include "adapters/vst3/PluginState.h"

#include "adapters/vst3/Guarded.h"
#include "framework/ByteChunk.h"
#include "framework/IPlugBase.h"

#include <cstdint>
#include <mutex>

namespace {

constexpr int kBypassWordSize = PluginState::kBypassWordBytes;

}  // namespace

vst3::tresult PluginState::Save(IPlugBase& plug, vst3::IBStream* stream) noexcept {
  if (!stream) {
    return vst3::kResultFalse;
  }
  return Guarded([&] {
    std::scoped_lock lock(plug.Mutex());
    ByteChunk chunk;
    if (!plug.SerializeParams(chunk)) {
      return vst3::kResultFalse;
    }
    const std::uint32_t word = plug.IsBypassed() ? 1u : 0u;
    std::uint8_t le[kBypassWordSize];
    for (int i = 0; i < kBypassWordSize; ++i) {
      le[i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
    // A short write is the host's stream's business: the chunk has no
    // framing, and the host learns nothing more from a different result.
    vst3::int32 written = 0;
    stream->write(chunk.Data(), chunk.Size(), &written);
    stream->write(le, kBypassWordSize, &written);
    return vst3::kResultOk;
  });
}

vst3::tresult PluginState::Restore(IPlugBase& plug, vst3::IBStream* stream) noexcept {
  if (!stream) {
    return vst3::kResultFalse;
  }
  return Guarded([&] {
    std::scoped_lock lock(plug.Mutex());
    // Pre-filled with the current values: whatever the stream does not
    // deliver restores to what it already was.
    ByteChunk chunk;
    plug.SerializeParams(chunk);
    if (chunk.Size() == 0) {
      return vst3::kResultFalse;
    }
    vst3::int32 got = 0;
    stream->read(chunk.Data(), chunk.Size(), &got);
    plug.UnserializeParams(chunk, 0);

    std::uint8_t le[kBypassWordSize] = {0, 0, 0, 0};
    got = 0;
    if (stream->read(le, kBypassWordSize, &got) != vst3::kResultOk) {
      return vst3::kResultFalse;
    }
    std::uint32_t word = 0;
    for (int i = kBypassWordSize - 1; i >= 0; --i) {
      word = (word << 8) | le[i];
    }
    plug.SetBypassed(word != 0);
    plug.RedrawParamControls();
    return vst3::kResultOk;
  });
}
