#include "graphics/BitmapCache.h"

BitmapCache& BitmapCache::Instance() {
  static BitmapCache cache;
  return cache;
}

const BitmapImage* BitmapCache::FindOrDecode(int id, const unsigned char* data, std::size_t size) {
  // Decoding under the lock keeps two editors opening at once from decoding
  // the same image twice; it happens once per identifier and process.
  std::scoped_lock lock(mMutex);
  if (auto it = mImages.find(id); it != mImages.end()) {
    return it->second.get();
  }
  std::unique_ptr<BitmapImage> image = BitmapImage::DecodePng(data, size);
  if (!image) {
    return nullptr;
  }
  ++mDecodeCount;
  const BitmapImage* result = image.get();
  mImages.emplace(id, std::move(image));
  return result;
}

const BitmapImage* BitmapCache::Find(int id) const {
  std::scoped_lock lock(mMutex);
  auto it = mImages.find(id);
  return it == mImages.end() ? nullptr : it->second.get();
}

int BitmapCache::DecodeCount() const {
  std::scoped_lock lock(mMutex);
  return mDecodeCount;
}
