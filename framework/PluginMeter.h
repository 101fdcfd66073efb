#pragma once

#include <atomic>
#include <limits>
#include <string>

// One value the plug-in shows its user while it plays, such as a
// compressor's gain reduction: its declaration, and the value the processing
// publishes once per block. Publishing is a store and a compare-and-swap on
// lock-free floats, so the audio thread never locks, allocates or calls the
// system; any thread reads. The declaration is set once, while the plug-in is
// constructed, and only read afterwards.
class PluginMeter {
public:
  PluginMeter() = default;
  PluginMeter(const PluginMeter&) = delete;
  PluginMeter& operator=(const PluginMeter&) = delete;

  // The meter reads from `minimum`, its value at rest (nothing to show), to
  // `maximum`; a maximum below the minimum becomes the minimum.
  void Declare(const char* name, const char* unit, double minimum, double maximum);

  // Audio thread, once per block: the block's value, limited to the range (a
  // NaN reads as the minimum).
  void Publish(double value);
  // The value at rest, published: for a block that passed the plug-in by
  // (bypassed) or when processing stops. Any thread.
  void Rest();

  // Any thread: the last block's value.
  double Value() const;
  // For the one reader that looks less often than blocks come (an editor on
  // its refresh): the largest value of the blocks since its previous call, so
  // that a short peak between two looks is not missed; the last block's value
  // when no block came since.
  double TakePeak();

  const char* Name() const;
  const char* Unit() const;
  double Minimum() const;
  double Maximum() const;

private:
  static constexpr float kTaken = std::numeric_limits<float>::quiet_NaN();
  static_assert(std::atomic<float>::is_always_lock_free);

  std::string mName;
  std::string mUnit;
  float mMinimum = 0.0f;
  float mMaximum = 1.0f;
  std::atomic<float> mValue{0.0f};
  // The largest value since TakePeak last took it; kTaken when no block came
  // since.
  std::atomic<float> mPeak{kTaken};
};
