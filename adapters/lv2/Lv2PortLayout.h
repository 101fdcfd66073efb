#pragma once

#include <cstdint>

// The port indices of the plug-in as its Turtle declares them and as run()
// reads them: the stereo audio ports, one control input per parameter in
// index order, the lv2:enabled input, then one control output per meter.
// Hosts store ports by symbol, so the order may grow at the end only.
class Lv2PortLayout {
public:
  static constexpr int kNumChannels = 2;

  Lv2PortLayout(int nParams, int nMeters) : mParams(nParams), mMeters(nMeters) {}

  static constexpr std::uint32_t AudioIn(int channel) { return static_cast<std::uint32_t>(channel); }
  static constexpr std::uint32_t AudioOut(int channel) { return static_cast<std::uint32_t>(kNumChannels + channel); }
  std::uint32_t Param(int index) const { return static_cast<std::uint32_t>(2 * kNumChannels + index); }
  std::uint32_t Enabled() const { return static_cast<std::uint32_t>(2 * kNumChannels + mParams); }
  std::uint32_t Meter(int index) const { return Enabled() + 1 + static_cast<std::uint32_t>(index); }
  std::uint32_t NPorts() const { return Meter(mMeters); }

  int NParams() const { return mParams; }
  int NMeters() const { return mMeters; }

private:
  int mParams;
  int mMeters;
};
