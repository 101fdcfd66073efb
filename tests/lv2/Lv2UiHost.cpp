/*
 * Loads the plugin's UI binary, instantiates it with host features and plays the host's side of
 * its callbacks. Write and Touch append to calls in the order the UI makes them, and Write also
 * queues an echo that the next Idle returns through port_event. A failed step in the constructor
 * leaves mHandle null; Idle and PortEvent then do nothing, and the destructor releases just what
 * was obtained.
 */
#include "tests/lv2/Lv2UiHost.h"

#include <dlfcn.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace lv2test {

namespace {

// The UI binary's path, as the bundle's Turtle names it.
std::string UiBinary(std::string* uiUri) {
  LilvUIs* uis = lilv_plugin_get_uis(TheWorld().Plugin());
  std::string path;
  // Each pass overwrites both results, so with several UIs the last one counts; with none the path
  // stays empty and the constructor stops.
  LILV_FOREACH(uis, i, uis) {
    const LilvUI* ui = lilv_uis_get(uis, i);
    char* file = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
    path = file ? file : "";
    lilv_free(file);
    *uiUri = lilv_node_as_uri(lilv_ui_get_uri(ui));
  }
  lilv_uis_free(uis);
  return path;
}

}  // namespace

UiHost::UiHost(void* parent, bool withTouch, float scale) : mScale(scale) {
  std::string uiUri;
  const std::string binary = UiBinary(&uiUri);
  mLibrary = binary.empty() ? nullptr : dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mLibrary) return;
  using DescriptorFunction = const LV2UI_Descriptor* (*)(std::uint32_t);
  const auto entry = reinterpret_cast<DescriptorFunction>(dlsym(mLibrary, "lv2ui_descriptor"));
  mDescriptor = entry ? entry(0) : nullptr;
  if (!mDescriptor || uiUri != mDescriptor->URI) return;
  // These feature structs last only until the constructor returns, whereas the touch, resize and
  // option data they point to are members and live on with the host.
  const LV2_Feature parentFeature{LV2_UI__parent, parent};
  const LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
  const LV2_Feature mapFeature{LV2_URID__map, Urids().MapFeature()};
  const LV2_Feature touchFeature{LV2_UI__touch, &mTouch};
  const LV2_Feature resizeFeature{LV2_UI__resize, &mResize};
  std::vector<const LV2_Feature*> features = {&parentFeature, &idleFeature, &mapFeature, &resizeFeature};
  if (withTouch) features.push_back(&touchFeature);
  // The second entry stays zeroed from its initialiser and ends the list.
  mOptions[0] = {LV2_OPTIONS_INSTANCE,        0,      Urids().Id(LV2_UI__scaleFactor), sizeof(float),
                 Urids().Id(LV2_ATOM__Float), &mScale};
  const LV2_Feature optionsFeature{LV2_OPTIONS__options, mOptions};
  if (scale > 0.0f) features.push_back(&optionsFeature);
  features.push_back(nullptr);
  mHandle = mDescriptor->instantiate(mDescriptor, kPluginUri, FENDLE_LV2_BUNDLE_PATH "/", &UiHost::Write, this,
                                     &mWidget, features.data());
  if (mHandle && mDescriptor->extension_data) {
    mIdle = static_cast<const LV2UI_Idle_Interface*>(mDescriptor->extension_data(LV2_UI__idleInterface));
  }
}

UiHost::~UiHost() {
  // Cleanup runs code inside the library, so it must come before dlclose.
  if (mHandle) mDescriptor->cleanup(mHandle);
  if (mLibrary) dlclose(mLibrary);
}

void UiHost::Idle() {
  if (!mHandle) return;
  // port_event may make the UI write again. Taking the queue out first keeps this loop's vector
  // unchanged, and such writes wait for the next idle call.
  const auto echoes = std::move(mEchoes);
  mEchoes.clear();
  for (const auto& [port, value] : echoes) PortEvent(port, value);
  if (mIdle) mIdle->idle(mHandle);
}

void UiHost::IdleFor(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    Idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < end);
}

void UiHost::PortEvent(std::uint32_t port, float value) {
  if (mHandle && mDescriptor->port_event) mDescriptor->port_event(mHandle, port, sizeof(float), 0, &value);
}

void UiHost::Write(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                   const void* buffer) {
  auto* self = static_cast<UiHost*>(const_cast<void*>(controller));
  // Protocol 0 means a plain float control value; other writes are neither recorded nor echoed.
  if (size != sizeof(float) || protocol != 0) return;
  float value = 0.0f;
  std::memcpy(&value, buffer, sizeof(float));
  self->calls.push_back({UiCall::kWrite, port, value});
  self->mEchoes.emplace_back(port, value);
}

void UiHost::Touch(LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed) {
  static_cast<UiHost*>(handle)->calls.push_back({UiCall::kTouch, port, grabbed ? 1.0f : 0.0f});
}

int UiHost::Resize(LV2UI_Feature_Handle handle, int width, int height) {
  auto* self = static_cast<UiHost*>(handle);
  self->mWidth = width;
  self->mHeight = height;
  // Zero reports success; the size is only recorded and no window changes here.
  return 0;
}

}  // namespace lv2test
