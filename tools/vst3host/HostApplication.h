#pragma once
#include "tools/vst3host/HostRefCount.h"
#include "vst3/IHostApplication.h"

#include <string>

namespace vst3host {

// The context handed to a plug-in's initialize. It names the host and
// creates no objects: a plug-in that asks for a message or attribute list is
// told there is no such interface, which single-object plug-ins never need.
// Any thread may call it: it only reads its name.
class HostApplication final : public vst3::IHostApplication {
public:
  explicit HostApplication(std::string name = "Fendle host");

  vst3::tresult PLUGIN_API queryInterface(const vst3::TUID queried, void** obj) override;
  vst3::uint32 PLUGIN_API addRef() override { return mRefs.Add(); }
  vst3::uint32 PLUGIN_API release() override { return mRefs.Drop(); }

  vst3::tresult PLUGIN_API getName(vst3::String128 name) override;
  vst3::tresult PLUGIN_API createInstance(vst3::TUID cid, vst3::TUID interfaceId, void** obj) override;

  vst3::uint32 RefCount() const { return mRefs.Count(); }

private:
  std::string mName;
  HostRefCount mRefs;
};

}  // namespace vst3host
