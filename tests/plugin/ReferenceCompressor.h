/*
 * Computes the compressor's output from plain settings, one frame at a time, as the expected
 * result for a test. ApplyTo pushes a settings struct into a plug-in, while the
 * ReferenceCompressor constructor turns the same struct into gain tables and coefficients. Run
 * then takes each frame through optional middle/side encoding, power, gain curve, smoothing,
 * make-up, decoding and the dry/wet mix, and MaxDifference reduces two outputs to their largest
 * gap. The smoothed gains persist between Run calls, so a run that must begin at unity gain needs
 * a fresh object.
 */
#pragma once

#include "tests/plugin/CompressorHarness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The compressor written out sample by sample, independent of the graph, for
// comparing whole outputs.
struct CompressorSettings {
  bool middleSide = false, link = false, enable1 = true, enable2 = true;
  // Index 0 is channel 1. Times are in milliseconds, threshold and make-up in decibels; softness
  // is an exponent of ten, so -2 puts 0.01 under the knee's square root.
  double attack[2] = {10, 10}, release[2] = {10, 10}, threshold[2] = {0, 0}, ratio[2] = {2, 2}, softness[2] = {-2, -2},
         makeup[2] = {0, 0};
  double dryWet = 1.0;

  void ApplyTo(FendleStereoCompressor& plug) const {
    using P = FendleStereoCompressor;
    Set(plug, P::kMiddleSide, middleSide);
    Set(plug, P::kLinkChannels, link);
    Set(plug, P::kEnableChannel1, enable1);
    Set(plug, P::kEnableChannel2, enable2);
    for (int ch = 0; ch < 2; ++ch) {
      // The offsets 0 to 5 rely on each channel's six parameters being numbered consecutively in
      // exactly this order.
      const int base = ch == 0 ? P::kAttack1 : P::kAttack2;
      Set(plug, base + 0, attack[ch]);
      Set(plug, base + 1, release[ch]);
      Set(plug, base + 2, threshold[ch]);
      Set(plug, base + 3, ratio[ch]);
      Set(plug, base + 4, softness[ch]);
      Set(plug, base + 5, makeup[ch]);
    }
    Set(plug, P::kDryWet, dryWet);
  }
};

class ReferenceCompressor {
public:
  ReferenceCompressor(const CompressorSettings& settings, double fs) : mSettings(settings) {
    for (int ch = 0; ch < 2; ++ch) {
      mTable[ch] = Table(mSettings.ratio[ch], std::pow(10.0, mSettings.softness[ch]));
      // Divided by 10, not 20, because the curve compares powers: a threshold of -20 dB gives a
      // factor of 100.
      mInverseThreshold[ch] = 1.0 / std::pow(10.0, mSettings.threshold[ch] / 10.0);
      // The user's attack smooths the falling gain, the release the rising one.
      mFalling[ch] = std::exp(-1.0 / (mSettings.attack[ch] * 0.001 * fs));
      // 10 ms at 44100 Hz is 441 samples, so exp(-1/441), about 0.9977, of the old gain is kept
      // per sample.
      mRising[ch] = std::exp(-1.0 / (mSettings.release[ch] * 0.001 * fs));
    }
    mVolume[0] = std::pow(10.0, mSettings.makeup[0] / 20.0);
    mVolume[1] = std::pow(10.0, (mSettings.link ? mSettings.makeup[0] : mSettings.makeup[1]) / 20.0);
  }

  Stereo Run(const Stereo& in) {
    // With this scale the middle/side transform is its own inverse, so decoding an unchanged pair
    // restores left and right up to rounding.
    const double r2 = std::sqrt(0.5);
    Stereo out{std::vector<double>(in.left.size()), std::vector<double>(in.right.size())};
    for (std::size_t n = 0; n < in.left.size(); ++n) {
      const double l = in.left[n], r = in.right[n];
      const double a = mSettings.middleSide ? (l + r) * r2 : l;
      const double b = mSettings.middleSide ? (l - r) * r2 : r;
      const double p1 = a * a, p2 = b * b;
      double g1, g2;
      if (mSettings.link) {
        // Linked channels share one gain, driven by the summed power through channel 1's curve and
        // smoother; channel 2's are not used.
        g1 = g2 = Smooth(0, Curve(0, p2 + p1));
      } else {
        g1 = Smooth(0, Curve(0, p1));
        g2 = Smooth(1, Curve(1, p2));
      }
      const double y1 = a * g1 * mVolume[0];
      const double y2 = b * g2 * mVolume[1];
      double wet1, wet2;
      if (mSettings.middleSide) {
        const double m = mSettings.enable1 ? y1 : a;
        const double d = mSettings.enable2 ? y2 : b;
        wet1 = (m + d) * r2;
        wet2 = (m - d) * r2;
      } else {
        wet1 = mSettings.enable1 ? y1 : l;
        wet2 = mSettings.enable2 ? y2 : r;
      }
      out.left[n] = l * (1 - mSettings.dryWet) + wet1 * mSettings.dryWet;
      out.right[n] = r * (1 - mSettings.dryWet) + wet2 * mSettings.dryWet;
    }
    return out;
  }

private:
  static std::vector<double> Table(double ratio, double softness) {
    std::vector<double> t(131072);
    // Set by hand because the logarithm below has no finite value at 0.
    t[0] = 1.0;
    for (int i = 1; i < 131072; ++i) {
      // Entry i stands for a power of i/64 relative to the threshold. Entry 6400 is 20 dB above
      // it, where the knee is close to -1 and ratio 2 gives about 0.316, a cut of 10 dB.
      const double level = 10.0 * std::log10(i * 0.015625);
      const double knee = (level + std::sqrt(level * level + softness)) / -40.0;
      t[static_cast<std::size_t>(i)] = std::pow(10.0, (ratio - 1) * knee / ratio);
    }
    return t;
  }

  double Curve(int ch, double power) const {
    const double v = power * mInverseThreshold[ch] * 64.0;
    // The index truncates without interpolation. The range is tested before the cast, which would
    // be undefined for a value that does not fit; anything outside takes the last entry.
    const std::size_t i = v >= 0.0 && v < 131072.0 ? static_cast<std::size_t>(v) : 131071u;
    return mTable[ch][i];
  }

  double Smooth(int ch, double gain) {
    const double c = mLast[ch] > gain ? mFalling[ch] : mRising[ch];
    mLast[ch] = (1 - c) * gain + c * mLast[ch];
    return mLast[ch];
  }

  CompressorSettings mSettings;
  std::vector<double> mTable[2];
  double mInverseThreshold[2], mFalling[2], mRising[2], mVolume[2];
  // The plug-in's smoothers start at unity gain, the value they settle to on silence.
  double mLast[2] = {1.0, 1.0};
};

// Requires b to be at least as long as a; empty input gives 0.
inline double MaxDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0.0;
  for (std::size_t n = 0; n < a.size(); ++n) {
    d = std::max(d, std::abs(a[n] - b[n]));
  }
  return d;
}
