/*
 * Keeps a bounded outline of a render by pooling neighbouring windows. Add fills the last bucket
 * through Merge until it holds the current number of windows, then opens another. When the vector
 * is full, Halve joins the buckets in pairs and doubles that number.
 */
#include "tools/render/EnvelopeTrack.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

// A reduction that is not read (NaN) gives way to one that is.
double LargerReading(double a, double b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::max(a, b);
}

}  // namespace

void EnvelopeTrack::Merge(WindowLevels& into, const WindowLevels& from) {
  const double total = static_cast<double>(into.frames + from.frames);
  for (int c = 0; c < 2; ++c) {
    into.inPeak[c] = std::max(into.inPeak[c], from.inPeak[c]);
    into.outPeak[c] = std::max(into.outPeak[c], from.outPeak[c]);
    if (total > 0.0) {
      // Means are weighted by frames: 441 frames at 0.2 and 147 at 0.6 give 0.3, not 0.4.
      into.inPower[c] =
          (into.inPower[c] * static_cast<double>(into.frames) + from.inPower[c] * static_cast<double>(from.frames)) /
          total;
      into.outPower[c] =
          (into.outPower[c] * static_cast<double>(into.frames) + from.outPower[c] * static_cast<double>(from.frames)) /
          total;
    }
    into.reductionDb[c] = LargerReading(into.reductionDb[c], from.reductionDb[c]);
  }
  // Raised last, because both channels weigh by the old count.
  into.frames += from.frames;
}

void EnvelopeTrack::Add(const WindowLevels& window) {
  if (mBuckets.empty() || mWindowsInLast == mWindowsPerBucket) {
    if (mBuckets.size() == kMaxBuckets) Halve();
    mBuckets.push_back(window);
    mWindowsInLast = 1;
    return;
  }
  Merge(mBuckets.back(), window);
  ++mWindowsInLast;
}

void EnvelopeTrack::Halve() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < mBuckets.size(); i += 2) {
    WindowLevels merged = mBuckets[i];
    if (i + 1 < mBuckets.size()) Merge(merged, mBuckets[i + 1]);
    // Compacting in place overwrites no unread bucket, since kept never exceeds i.
    mBuckets[kept++] = merged;
  }
  mBuckets.resize(kept);
  mWindowsPerBucket *= 2;
  // kMaxBuckets is even, so every merged bucket is full.
  mWindowsInLast = mWindowsPerBucket;
}

}  // namespace render
