#pragma once
// The same settings and input through the LV2 bundle (lilv) and through the
// VST3 module's 32-bit process (dlopen and GetPluginFactory), block by block.
// Settings are normalised values whose plain values are exact in a float
// port, so that both formats hold the same parameter bits.
#include "tests/common/DrumLikeSignal.h"
#include "tests/common/GoldenParameter.h"
#include "tests/lv2/Lv2Host.h"
#include "tests/module/PluginHost.h"
#include "tools/vst3host/ParameterChanges.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace lv2test {

using Settings = std::vector<std::pair<int, double>>;

// The block size the bundle takes when the host gives no bound; the VST3
// module is set up for the same.
inline constexpr int kLv2DefaultMaxBlock = 4096;

struct RenderCase {
  const char* name;
  double rate;
  int block;     // frames per run() and per process call
  int maxBlock;  // the bound the hosts give; 0: the LV2 host gives none
  Settings start;
  int changeBlock;  // before this block `change` arrives; -1: never
  Settings change;
};

// The plain value of a normalised one, as the VST3 adapter computes it.
inline double PlainOf(int index, double normalized) {
  const GoldenParameter& p = kGoldenParameters[static_cast<std::size_t>(index)];
  return p.min + (p.max - p.min) * std::pow(normalized, p.curveExponent);
}

// Left then right, channel-major, as floats.
inline std::vector<float> DrumInput(int frames) {
  const std::vector<double> signal =
      FendleTest::drum_like_signal(frames, 2, 19, FendleTest::SampleLayout::channel_major, 4410, 600.0);
  return {signal.begin(), signal.end()};
}

inline std::vector<float> RenderLv2(const RenderCase& c, const std::vector<float>& input) {
  const int frames = static_cast<int>(input.size() / 2);
  Instance lv2(c.rate, c.maxBlock > 0 ? c.maxBlock : c.block, c.maxBlock > 0);
  std::vector<float> out(input.size());
  if (!lv2.Ready()) return {};
  for (const auto& [index, n] : c.start) lv2.Param(index) = static_cast<float>(PlainOf(index, n));
  for (int b = 0, offset = 0; offset < frames; ++b, offset += c.block) {
    if (b == c.changeBlock) {
      for (const auto& [index, n] : c.change) lv2.Param(index) = static_cast<float>(PlainOf(index, n));
    }
    const int n = std::min(c.block, frames - offset);
    for (int ch = 0; ch < 2; ++ch) {
      std::memcpy(lv2.In(ch), input.data() + ch * frames + offset, sizeof(float) * static_cast<std::size_t>(n));
    }
    lv2.Run(n);
    for (int ch = 0; ch < 2; ++ch) {
      std::memcpy(out.data() + ch * frames + offset, lv2.Out(ch), sizeof(float) * static_cast<std::size_t>(n));
    }
  }
  return out;
}

inline std::vector<float> RenderVst3(const RenderCase& c, const std::vector<float>& input) {
  const int frames = static_cast<int>(input.size() / 2);
  moduletest::PluginHost host;
  const int maxBlock = c.maxBlock > 0 ? c.maxBlock : kLv2DefaultMaxBlock;
  if (!host.Ready() || !host.Start(maxBlock, vst3::kSample32, c.rate)) return {};
  moduletest::StereoBuffers<float> buffers(c.block);
  std::vector<float> out(input.size());
  vst3host::ParameterChanges changes;
  for (int b = 0, offset = 0; offset < frames; ++b, offset += c.block) {
    changes.Clear();
    const Settings* settings = b == 0 ? &c.start : b == c.changeBlock ? &c.change : nullptr;
    for (const auto& [index, n] : settings ? *settings : Settings{}) {
      changes.Add(static_cast<vst3::ParamID>(index), 0, n);
    }
    const int n = std::min(c.block, frames - offset);
    for (int ch = 0; ch < 2; ++ch) {
      std::memcpy(buffers.inPtr[ch], input.data() + ch * frames + offset, sizeof(float) * static_cast<std::size_t>(n));
    }
    if (host.Process(buffers, n, &changes) != vst3::kResultOk) return {};
    for (int ch = 0; ch < 2; ++ch) {
      std::memcpy(out.data() + ch * frames + offset, buffers.outPtr[ch], sizeof(float) * static_cast<std::size_t>(n));
    }
  }
  return out;
}

// Samples whose bits differ.
inline std::size_t DifferingSamples(const std::vector<float>& a, const std::vector<float>& b) {
  std::size_t count = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    count += std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i]);
  }
  return count;
}

}  // namespace lv2test
