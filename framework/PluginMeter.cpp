/*
 * Passes one value from the audio thread to its readers through two relaxed atomics, the last
 * value and the largest since the last take. NaN in the second marks it as taken, which works
 * because Publish turns a NaN input into the minimum.
 */
#include "framework/PluginMeter.h"

#include <algorithm>
#include <cmath>

void PluginMeter::Declare(const char* name, const char* unit, double minimum, double maximum) {
  mName = name ? name : "";
  mUnit = unit ? unit : "";
  mMinimum = static_cast<float>(minimum);
  // A NaN maximum also becomes the minimum, since comparing with it is false.
  mMaximum = std::max(mMinimum, static_cast<float>(maximum));
  mValue.store(mMinimum);
  mPeak.store(kTaken);
}

void PluginMeter::Publish(double value) {
  // Limited in double: a huge value must not become an infinite float first.
  const float v = std::isnan(value) ? mMinimum : static_cast<float>(std::clamp<double>(value, mMinimum, mMaximum));
  mValue.store(v, std::memory_order_relaxed);
  // Only the reader's TakePeak competes, so the loop runs at most twice.
  float peak = mPeak.load(std::memory_order_relaxed);
  // No value compares greater than NaN, so without the isnan test the peak would stay empty after
  // a take. A failed exchange reloads peak for the next test.
  while ((std::isnan(peak) || v > peak) && !mPeak.compare_exchange_weak(peak, v, std::memory_order_relaxed)) {
  }
}

void PluginMeter::Rest() { Publish(mMinimum); }

double PluginMeter::Value() const { return mValue.load(std::memory_order_relaxed); }

double PluginMeter::TakePeak() {
  // Read and emptied in one step, so no block's peak is lost in between. After blocks of 3, 7 and
  // 5 this gives 7, and a second call gives 5.
  const float peak = mPeak.exchange(kTaken, std::memory_order_relaxed);
  return std::isnan(peak) ? Value() : peak;
}

const char* PluginMeter::Name() const { return mName.c_str(); }

const char* PluginMeter::Unit() const { return mUnit.c_str(); }

double PluginMeter::Minimum() const { return mMinimum; }

double PluginMeter::Maximum() const { return mMaximum; }
