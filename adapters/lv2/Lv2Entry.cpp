// The bundle's one exported symbol, lv2_descriptor, and the C functions of
// the descriptor, which hand each call to the instance's IPlugLV2. Linked
// directly into the DSP binary (an object in a static library that nothing
// references would not be linked).
#include "adapters/lv2/IPlugLV2.h"
#include "adapters/lv2/Lv2Module.h"
#include "adapters/lv2/Lv2Registration.h"
#include "adapters/lv2/Lv2Uris.h"
#include "framework/IPlugInstanceInfo.h"

#include <memory>
#include <mutex>
#include <string>

namespace {

IPlugLV2* Plug(LV2_Handle instance) { return static_cast<IPlugLV2*>(instance); }

// Constructors of two instances never run at once, as in the VST3 factory.
std::mutex& CreationMutex() {
  static std::mutex mutex;
  return mutex;
}

// Host's thread. Null for a missing URID map, an unusable rate or a failure
// of any kind; nothing is thrown into the host.
LV2_Handle Instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features) {
  try {
    const Lv2Registration& reg = *Lv2Module::Registration();
    static const std::string stateKey = Lv2Uris::StateKey(reg.uri);
    // The editor's images are embedded in the binary: no handle needed.
    const IPlugInstanceInfo info;
    std::unique_ptr<IPlugLV2> plug;
    {
      std::scoped_lock lock(CreationMutex());
      plug.reset(reg.create(info));
    }
    if (!plug || !plug->Instantiate(rate, features, stateKey.c_str())) {
      return nullptr;
    }
    return plug.release();
  } catch (...) {
    return nullptr;
  }
}

void ConnectPort(LV2_Handle instance, uint32_t port, void* data) { Plug(instance)->ConnectPort(port, data); }

void Activate(LV2_Handle instance) {
  try {
    Plug(instance)->Activate();
  } catch (...) {
    // The graph keeps its history; it is whole either way.
  }
}

// Audio thread; Run catches what it could throw itself.
void Run(LV2_Handle instance, uint32_t frames) { Plug(instance)->Run(frames); }

void Deactivate(LV2_Handle instance) { Plug(instance)->Deactivate(); }

void Cleanup(LV2_Handle instance) { delete Plug(instance); }

LV2_State_Status Save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t,
                      const LV2_Feature* const*) {
  try {
    return Plug(instance)->SaveState(store, handle);
  } catch (...) {
    return LV2_STATE_ERR_UNKNOWN;
  }
}

LV2_State_Status Restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t,
                         const LV2_Feature* const*) {
  try {
    return Plug(instance)->RestoreState(retrieve, handle);
  } catch (...) {
    return LV2_STATE_ERR_UNKNOWN;
  }
}

const void* ExtensionData(const char* uri) {
  static const LV2_State_Interface state = {&Save, &Restore};
  if (uri && std::string(uri) == LV2_STATE__interface) {
    return &state;
  }
  return nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  const Lv2Registration* reg = Lv2Module::Registration();
  if (!reg || index != 0) {
    return nullptr;
  }
  static const LV2_Descriptor descriptor = {reg->uri, &Instantiate, &ConnectPort, &Activate,
                                            &Run,     &Deactivate,  &Cleanup,     &ExtensionData};
  return &descriptor;
}
