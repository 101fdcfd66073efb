#include "adapters/vst3/PluginFactory.h"

#include "adapters/vst3/Guarded.h"
#include "adapters/vst3/IPlugVST3.h"
#include "adapters/vst3/PluginRegistration.h"
#include "adapters/vst3/Vst3Text.h"
#include "framework/IPlugInstanceInfo.h"

#include <cstring>
#include <mutex>
#include <new>

using namespace vst3;

namespace {

std::atomic<void*> gModuleHandle{nullptr};
// The module's one class, handed over while the module loads.
constinit std::atomic<const PluginRegistration*> gRegistration{nullptr};

// Constructions of plug-in objects never overlap. Created on first use,
// destroyed with the module.
std::mutex& CreationMutex() {
  static std::mutex mutex;
  return mutex;
}

template <class Record>
void FillCommon(const PluginRegistration& reg, Record& info) {
  std::memset(&info, 0, sizeof(Record));
  std::memcpy(info.cid, reg.classId, sizeof(info.cid));
  info.cardinality = PClassInfo::kManyInstances;
  Vst3Text::CopyToFixed(reg.category, info.category);
  Vst3Text::CopyToFixed(reg.name, info.name);
}

// The extended record exists in an 8-bit and a UTF-16 form with the same fields.
template <class Record>
void FillExtended(const PluginRegistration& reg, uint32 classFlags, Record& info) {
  FillCommon(reg, info);
  info.classFlags = classFlags;
  Vst3Text::CopyToFixed(reg.subCategories, info.subCategories);
  Vst3Text::CopyToFixed(reg.classVendor, info.vendor);
  Vst3Text::CopyToFixed(reg.version, info.version);
  Vst3Text::CopyToFixed(reg.sdkVersion, info.sdkVersion);
}

// One object serves as processor and controller, so the two can never run on
// different machines.
constexpr uint32 kClassFlags = kSimpleModeSupported;

}  // namespace

PluginFactory* PluginFactory::Acquire() {
  static PluginFactory factory;
  factory.addRef();
  return &factory;
}

void PluginFactory::SetModuleHandle(void* handle) { gModuleHandle.store(handle); }

bool PluginFactory::Register(const PluginRegistration& registration) {
  gRegistration.store(&registration);
  return true;
}

const PluginRegistration* PluginFactory::Registration() const { return gRegistration.load(); }

tresult PluginFactory::queryInterface(const TUID queried, void** obj) noexcept {
  if (!obj) {
    return kInvalidArgument;
  }
  *obj = nullptr;
  if (!queried) {
    return kInvalidArgument;
  }
  if (FUnknown::iid.matches(queried) || IPluginFactory::iid.matches(queried) || IPluginFactory2::iid.matches(queried) ||
      IPluginFactory3::iid.matches(queried)) {
    addRef();
    *obj = static_cast<IPluginFactory3*>(this);
    return kResultOk;
  }
  return kNoInterface;
}

uint32 PluginFactory::addRef() noexcept { return ++mRefCount; }

uint32 PluginFactory::release() noexcept {
  // The object is static: a host that releases once too often gets 0, not a
  // destroyed factory.
  uint32 count = mRefCount.load();
  while (count > 0 && !mRefCount.compare_exchange_weak(count, count - 1)) {
  }
  return count > 0 ? count - 1 : 0;
}

tresult PluginFactory::getFactoryInfo(PFactoryInfo* info) noexcept {
  if (!info) {
    return kInvalidArgument;
  }
  std::memset(info, 0, sizeof(PFactoryInfo));
  if (const PluginRegistration* reg = Registration()) {
    Vst3Text::CopyToFixed(reg->factoryVendor, info->vendor);
    Vst3Text::CopyToFixed(reg->factoryUrl, info->url);
    Vst3Text::CopyToFixed(reg->factoryEmail, info->email);
  }
  info->flags = PFactoryInfo::kUnicode;
  return kResultOk;
}

int32 PluginFactory::countClasses() noexcept { return Registration() ? 1 : 0; }

tresult PluginFactory::getClassInfo(int32 index, PClassInfo* info) noexcept {
  const PluginRegistration* reg = Registration();
  if (!info || index != 0 || !reg) {
    return kInvalidArgument;
  }
  FillCommon(*reg, *info);
  return kResultOk;
}

tresult PluginFactory::getClassInfo2(int32 index, PClassInfo2* info) noexcept {
  const PluginRegistration* reg = Registration();
  if (!info || index != 0 || !reg) {
    return kInvalidArgument;
  }
  FillExtended(*reg, kClassFlags, *info);
  return kResultOk;
}

tresult PluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) noexcept {
  const PluginRegistration* reg = Registration();
  if (!info || index != 0 || !reg) {
    return kInvalidArgument;
  }
  FillExtended(*reg, kClassFlags, *info);
  return kResultOk;
}

tresult PluginFactory::createInstance(FIDString cid, FIDString interfaceId, void** obj) noexcept {
  if (!obj) {
    return kInvalidArgument;
  }
  *obj = nullptr;
  if (!cid || !interfaceId) {
    return kInvalidArgument;
  }
  const PluginRegistration* const reg = Registration();
  if (!reg || std::memcmp(cid, reg->classId, sizeof(reg->classId)) != 0) {
    return kNoInterface;
  }
  return Guarded([&] {
    IPlugVST3* plug = nullptr;
    {
      std::scoped_lock lock(CreationMutex());
      IPlugInstanceInfo info;
      info.moduleHandle = gModuleHandle.load();
      plug = reg->create(info);
    }
    if (!plug) {
      return kOutOfMemory;
    }
    // The answer holds the caller's reference; the creation reference goes,
    // which destroys the object when the interface is unknown.
    const tresult result = plug->queryInterface(interfaceId, obj);
    plug->release();
    return result;
  });
}

tresult PluginFactory::setHostContext(FUnknown*) noexcept { return kResultOk; }
