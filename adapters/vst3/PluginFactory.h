#pragma once

#include "vst3/IPluginFactory.h"

#include <atomic>

struct PluginRegistration;

// The module's one factory: it lists the registered class and creates its
// instances. It lives as long as the module; its reference count only tells
// the host's view of it.
class PluginFactory : public vst3::IPluginFactory3 {
public:
  // Any thread, no lock: hands out the factory with one more reference.
  static PluginFactory* Acquire();
  // Called by the module entry point before any instance exists.
  static void SetModuleHandle(void* handle);
  // The one class the module offers, handed over while the module loads
  // (from a static object's initialiser: before a host can reach the
  // factory). The record must live as long as the module. Until then the
  // factory lists no class. Returns true, for use as an initialiser.
  static bool Register(const PluginRegistration& registration);

  // FUnknown: any thread, no lock.
  vst3::tresult PLUGIN_API queryInterface(const vst3::TUID queried, void** obj) noexcept override;
  vst3::uint32 PLUGIN_API addRef() noexcept override;
  vst3::uint32 PLUGIN_API release() noexcept override;

  // The records: any thread, no lock (they never change).
  vst3::tresult PLUGIN_API getFactoryInfo(vst3::PFactoryInfo* info) noexcept override;
  vst3::int32 PLUGIN_API countClasses() noexcept override;
  vst3::tresult PLUGIN_API getClassInfo(vst3::int32 index, vst3::PClassInfo* info) noexcept override;
  vst3::tresult PLUGIN_API getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info) noexcept override;
  vst3::tresult PLUGIN_API getClassInfoUnicode(vst3::int32 index, vst3::PClassInfoW* info) noexcept override;

  // Any thread; constructions are serialised by the module's creation mutex.
  vst3::tresult PLUGIN_API createInstance(vst3::FIDString cid, vst3::FIDString interfaceId,
                                          void** obj) noexcept override;
  vst3::tresult PLUGIN_API setHostContext(vst3::FUnknown* context) noexcept override;

private:
  PluginFactory() = default;
  ~PluginFactory() = default;

  const PluginRegistration* Registration() const;

  std::atomic<vst3::uint32> mRefCount{0};
};
