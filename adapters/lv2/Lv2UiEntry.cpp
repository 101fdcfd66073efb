// The UI binary's one exported symbol, lv2ui_descriptor, and the C functions
// of the descriptor, which hand each call to the instance's Lv2Ui. Linked
// directly into the UI binary.
#include "adapters/lv2/Lv2Features.h"
#include "adapters/lv2/Lv2Module.h"
#include "adapters/lv2/Lv2Registration.h"
#include "adapters/lv2/Lv2Ui.h"
#include "adapters/lv2/Lv2Uris.h"
#include "framework/IPlugInstanceInfo.h"

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

// The handle is the pointer Instantiate released, so the cast back must name the same type.
Lv2Ui* Ui(LV2UI_Handle handle) { return static_cast<Lv2Ui*>(handle); }

// The host's ui:scaleFactor from the options feature; NaN without one.
float HostScale(const LV2_Feature* const* features) {
  // Option keys and types are numbers that the host's map hands out for URIs, so without a map the
  // options cannot be read.
  const auto* map = static_cast<const LV2_URID_Map*>(Lv2Features::Find(features, LV2_URID__map));
  const auto* options = static_cast<const LV2_Options_Option*>(Lv2Features::Find(features, LV2_OPTIONS__options));
  if (!map || !map->map || !options) {
    return std::nanf("");
  }
  const LV2_URID key = map->map(map->handle, LV2_UI__scaleFactor);
  const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
  // The options array carries no length; an entry with key 0 ends it.
  for (const LV2_Options_Option* o = options; o->key != 0; ++o) {
    if (o->key == key && o->type == floatType && o->size == sizeof(float) && o->value) {
      return *static_cast<const float*>(o->value);
    }
  }
  return std::nanf("");
}

// A function-local static is built on first use, and C++ guarantees that concurrent first calls
// build it once.
std::mutex& CreationMutex() {
  static std::mutex mutex;
  return mutex;
}

// Host's UI thread. Null without a parent window or on any failure.
LV2UI_Handle Instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
  try {
    // lv2ui_descriptor gives out this function only when a registration exists, so the pointer is
    // used here without a test.
    const Lv2Registration& reg = *Lv2Module::Registration();
    void* parent = Lv2Features::Find(features, LV2_UI__parent);
    if (!pluginUri || std::strcmp(pluginUri, reg.uri) != 0 || !parent || !widget) {
      return nullptr;
    }
    const Lv2Ui::Host host{write, controller,
                           static_cast<const LV2UI_Touch*>(Lv2Features::Find(features, LV2_UI__touch)),
                           static_cast<const LV2UI_Resize*>(Lv2Features::Find(features, LV2_UI__resize))};
    std::unique_ptr<IPlugLV2> plug;
    {
      // Only the creation of instances is serialised; the lock is gone before the window opens, so
      // a slow Open does not hold up another instance.
      std::scoped_lock lock(CreationMutex());
      plug.reset(reg.create(IPlugInstanceInfo{}));
    }
    auto ui = std::make_unique<Lv2Ui>(std::move(plug), host);
    // On failure the unique_ptr destroys the Lv2Ui and the plug-in instance it owns.
    if (!ui->Open(parent, HostScale(features))) {
      return nullptr;
    }
    *widget = ui->Widget();
    // Ownership passes to the host, which gives it back through Cleanup.
    return ui.release();
  } catch (...) {
    // The caller is C code, so no exception may leave; whatever was built so far is freed as the
    // stack unwinds.
    return nullptr;
  }
}

void Cleanup(LV2UI_Handle handle) { delete Ui(handle); }

void PortEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
  try {
    Ui(handle)->PortEvent(port, size, format, buffer);
  } catch (...) {
    // The value is not shown; the DSP has it all the same.
  }
}

int Idle(LV2UI_Handle handle) {
  try {
    return Ui(handle)->Idle();
  } catch (...) {
    // A non-zero answer would tell the host that the UI has closed, so a failed idle call still
    // answers 0.
    return 0;
  }
}

const void* ExtensionData(const char* uri) {
  // Static, because the host keeps the pointer after this call returns.
  static const LV2UI_Idle_Interface idle = {&Idle};
  if (uri && std::strcmp(uri, LV2_UI__idleInterface) == 0) {
    return &idle;
  }
  return nullptr;
}

}  // namespace

// Hosts ask with rising indices until they get null, so index 0 gives the one UI and index 1 ends
// the search.
extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
  const Lv2Registration* reg = Lv2Module::Registration();
  if (!reg || index != 0) {
    return nullptr;
  }
  // The descriptor holds only a pointer into this string, so the string must be static too and
  // built first.
  static const std::string uri = Lv2Uris::Ui(reg->uri);
  static const LV2UI_Descriptor descriptor = {uri.c_str(), &Instantiate, &Cleanup, &PortEvent, &ExtensionData};
  return &descriptor;
}
