#pragma once
#include "vst3/FUnknown.h"

#include <utility>

namespace vst3host {

// Owns one reference to a plug-in object and releases it on destruction, so
// that no error path of a host leaks or double-releases an interface.
template <class T>
class InterfacePtr {
public:
  InterfacePtr() = default;
  // Takes over a reference the caller already owns (as createInstance and
  // queryInterface hand out).
  static InterfacePtr Adopt(T* ptr) {
    InterfacePtr p;
    p.mPtr = ptr;
    return p;
  }

  InterfacePtr(const InterfacePtr&) = delete;
  InterfacePtr& operator=(const InterfacePtr&) = delete;
  InterfacePtr(InterfacePtr&& other) noexcept : mPtr(std::exchange(other.mPtr, nullptr)) {}
  InterfacePtr& operator=(InterfacePtr&& other) noexcept {
    if (this != &other) {
      Reset();
      mPtr = std::exchange(other.mPtr, nullptr);
    }
    return *this;
  }
  ~InterfacePtr() { Reset(); }

  void Reset() {
    if (mPtr) std::exchange(mPtr, nullptr)->release();
  }

  T* Get() const { return mPtr; }
  T* operator->() const { return mPtr; }
  explicit operator bool() const { return mPtr != nullptr; }

private:
  T* mPtr = nullptr;
};

// Asks obj for interface U. Empty when obj is null or does not offer it; a
// plug-in that answers kResultOk with a null pointer also gives an empty one.
template <class U>
InterfacePtr<U> QueryInterface(vst3::FUnknown* obj) {
  if (!obj) return {};
  void* out = nullptr;
  if (obj->queryInterface(U::iid.data(), &out) != vst3::kResultOk || !out) return {};
  return InterfacePtr<U>::Adopt(static_cast<U*>(out));
}

}  // namespace vst3host
