/*
 * Answers a plug-in's questions about its host with result codes: an interface pointer, a name in
 * UTF-16, or a refusal to create objects.
 */
#include "tools/vst3host/HostApplication.h"

#include "tools/vst3host/Utf16.h"

#include <utility>

namespace vst3host {

HostApplication::HostApplication(std::string name) : mName(std::move(name)) {}

vst3::tresult PLUGIN_API HostApplication::queryInterface(const vst3::TUID queried, void** obj) {
  if (!obj) return vst3::kInvalidArgument;
  if (vst3::FUnknown::iid.matches(queried) || vst3::IHostApplication::iid.matches(queried)) {
    // The pointer handed out carries its own reference, which the caller must release.
    addRef();
    *obj = static_cast<vst3::IHostApplication*>(this);
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::tresult PLUGIN_API HostApplication::getName(vst3::String128 name) {
  if (!name) return vst3::kInvalidArgument;
  // The 128 units include the terminator, so at most 127 units of the name arrive.
  CopyUtf16(ToUtf16(mName), name, 128);
  return vst3::kResultOk;
}

vst3::tresult PLUGIN_API HostApplication::createInstance(vst3::TUID cid, vst3::TUID interfaceId, void** obj) {
  // The out pointer is cleared before the ids are checked, so both refusals below leave it null.
  if (!obj) return vst3::kInvalidArgument;
  *obj = nullptr;
  if (!cid || !interfaceId) return vst3::kInvalidArgument;
  return vst3::kNoInterface;
}

}  // namespace vst3host
