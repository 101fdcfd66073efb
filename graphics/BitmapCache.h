#pragma once

#include "graphics/BitmapImage.h"

#include <map>
#include <memory>
#include <mutex>

// The process's decoded images by resource identifier. Every editor of every
// instance shares them; each identifier is decoded at most once, and images
// stay until the process ends, so a pointer handed out never dangles.
// Thread-safe.
class BitmapCache {
public:
  static BitmapCache& Instance();

  BitmapCache(const BitmapCache&) = delete;
  BitmapCache& operator=(const BitmapCache&) = delete;

  // The image cached under id; otherwise decodes the PNG data, caches the
  // result and returns it. Null when the data does not decode (nothing is
  // cached then, so a later call may try other data).
  const BitmapImage* FindOrDecode(int id, const unsigned char* data, std::size_t size);
  const BitmapImage* Find(int id) const;
  // How many images have been decoded in this process.
  int DecodeCount() const;

private:
  BitmapCache() = default;

  mutable std::mutex mMutex;
  std::map<int, std::unique_ptr<const BitmapImage>> mImages;
  int mDecodeCount = 0;
};
