#pragma once
#include "tools/render/WindowLevels.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

// The windows of a render kept for a picture, in at most kMaxBuckets buckets
// whatever the length: when the buckets fill up, neighbours merge and each
// bucket spans twice as many windows. Peaks and reductions keep their
// largest value, powers their mean.
class EnvelopeTrack {
public:
  static constexpr std::size_t kMaxBuckets = 4096;

  void Add(const WindowLevels& window);
  // The buckets so far, the last one possibly still filling.
  const std::vector<WindowLevels>& Buckets() const { return mBuckets; }

private:
  static void Merge(WindowLevels& into, const WindowLevels& from);
  void Halve();

  std::vector<WindowLevels> mBuckets;
  std::int64_t mWindowsPerBucket = 1;
  std::int64_t mWindowsInLast = 0;
};

}  // namespace render
