#pragma once
// A small LV2 UI host: it finds the bundle's UI through lilv, loads the UI
// binary with dlopen and its lv2ui_descriptor, as hosts do, and instantiates
// it in a parent window of its own. It records what the UI sends (writes and
// touch gestures), echoes every write back through port_event at its next
// idle call as real hosts do, and drives the UI only through idle calls.
#include "tests/lv2/Lv2Host.h"

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lv2test {

struct UiCall {
  enum Kind { kWrite, kTouch } kind;
  std::uint32_t port;
  float value;  // the written value, or 1 grabbed / 0 released
};

class UiHost {
public:
  // Null handle when the UI refused; Ready() tells. A scale above 0 goes to
  // the UI as the host's ui:scaleFactor option.
  explicit UiHost(void* parent, bool withTouch = true, float scale = 0.0f);
  ~UiHost();
  UiHost(const UiHost&) = delete;
  UiHost& operator=(const UiHost&) = delete;

  bool Ready() const { return mHandle != nullptr; }
  void* Widget() const { return mWidget; }
  int ResizedWidth() const { return mWidth; }
  int ResizedHeight() const { return mHeight; }

  // One idle call, after the echoes of the writes so far.
  void Idle();
  // Idle calls every few milliseconds for about ms milliseconds.
  void IdleFor(int ms);
  void PortEvent(std::uint32_t port, float value);

  std::vector<UiCall> calls;

private:
  static void Write(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                    const void* buffer);
  static void Touch(LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed);
  static int Resize(LV2UI_Feature_Handle handle, int width, int height);

  void* mLibrary = nullptr;
  const LV2UI_Descriptor* mDescriptor = nullptr;
  LV2UI_Handle mHandle = nullptr;
  const LV2UI_Idle_Interface* mIdle = nullptr;
  void* mWidget = nullptr;
  int mWidth = 0;
  int mHeight = 0;
  std::vector<std::pair<std::uint32_t, float>> mEchoes;
  LV2UI_Touch mTouch{this, &UiHost::Touch};
  LV2UI_Resize mResize{this, &UiHost::Resize};
  float mScale = 0.0f;
  LV2_Options_Option mOptions[2]{};
};

}  // namespace lv2test
