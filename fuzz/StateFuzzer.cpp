// Arbitrary bytes through the controller's setState, from a well-behaved or
// an awkward stream. Afterwards every parameter must be finite and within its
// range, getState must give the fixed layout (and give it again after its own
// bytes are restored), and a processed block of finite audio must come out
// finite.
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzPlugin.h"
#include "fuzz/HostileStream.h"
#include "tools/vst3host/MemoryStream.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

void ProcessOneBlock(const fuzz::FuzzPlugin& plug, bool doublePrecision) {
  constexpr int kFrames = 64;
  const vst3::int32 size = doublePrecision ? vst3::kSample64 : vst3::kSample32;
  FUZZ_CHECK(plug.Start(size, kFrames, 44100.0));
  std::vector<double> in64[2];
  std::vector<double> out64[2];
  std::vector<float> in32[2];
  std::vector<float> out32[2];
  double* p64[4];
  float* p32[4];
  for (int c = 0; c < 2; ++c) {
    in64[c].resize(kFrames);
    out64[c].assign(kFrames, 0.0);
    for (int i = 0; i < kFrames; ++i) in64[c][i] = 0.9 * std::sin(0.05 * i + c);
    in32[c].assign(in64[c].begin(), in64[c].end());
    out32[c].assign(kFrames, 0.0f);
    p64[c] = in64[c].data();
    p64[2 + c] = out64[c].data();
    p32[c] = in32[c].data();
    p32[2 + c] = out32[c].data();
  }
  vst3::AudioBusBuffers in{};
  vst3::AudioBusBuffers out{};
  in.numChannels = out.numChannels = 2;
  if (doublePrecision) {
    in.channelBuffers64 = p64;
    out.channelBuffers64 = p64 + 2;
  } else {
    in.channelBuffers32 = p32;
    out.channelBuffers32 = p32 + 2;
  }
  vst3::ProcessData data{};
  data.symbolicSampleSize = size;
  data.numSamples = kFrames;
  data.numInputs = data.numOutputs = 1;
  data.inputs = &in;
  data.outputs = &out;
  FUZZ_CHECK(plug.Processor().process(&data) == vst3::kResultOk);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < kFrames; ++i) {
      FUZZ_CHECK(std::isfinite(doublePrecision ? out64[c][i] : static_cast<double>(out32[c][i])));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t mode = input.Byte();
  std::size_t taken = 0;
  const std::uint8_t* bytes = input.Take(1 << 12, taken);
  std::vector<std::uint8_t> chunk(bytes, bytes + taken);

  fuzz::FuzzPlugin& plug = fuzz::FuzzPlugin::Shared();
  // The input decides only the settings; which audio ran before does not
  // matter here, so the filters are not started afresh.
  plug.Reset(false);
  if (mode & 1) {
    fuzz::HostileStream stream(chunk, 1 + (mode >> 4), (mode >> 1) & 7 ? 64 : (mode >> 4), (mode & 0x08) != 0);
    plug.Controller().setControllerState(&stream);
  } else {
    vst3host::MemoryStream stream(chunk);
    plug.Controller().setControllerState(&stream);
  }
  // The component's own state pair carries nothing and must touch nothing.
  vst3host::MemoryStream ignored(chunk);
  FUZZ_CHECK(plug.Component().setState(&ignored) == vst3::kNotImplemented);

  plug.CheckParameters();
  const std::vector<std::uint8_t> saved = plug.CheckedState();
  vst3host::MemoryStream again(saved);
  FUZZ_CHECK(plug.Controller().setControllerState(&again) == vst3::kResultOk);
  FUZZ_CHECK(plug.CheckedState() == saved);

  ProcessOneBlock(plug, (mode & 2) != 0);
  plug.CheckParameters();
  return 0;
}
