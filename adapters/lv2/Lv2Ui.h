#pragma once

#include "adapters/lv2/IPlugLV2.h"
#include "adapters/lv2/Lv2IdleLoop.h"
#include "adapters/lv2/Lv2UiSink.h"

#include <lv2/ui/ui.h>

#include <cstdint>
#include <memory>

// One LV2 X11 UI: the plug-in's editor embedded in the window the host gives
// (ui:parent), driven by the host's idle calls, showing the control values
// the host sends and sending the editor's edits through the host's write
// function between ui:touch gestures. The plug-in instance behind it is the
// UI's own: it reaches the DSP only through the host's ports.
//
// Threads: everything on the host's UI thread.
class Lv2Ui final : public Lv2UiSink {
public:
  struct Host {
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touch;    // may be null
    const LV2UI_Resize* resize;  // may be null
  };

  Lv2Ui(std::unique_ptr<IPlugLV2> plug, const Host& host);
  ~Lv2Ui() override;
  Lv2Ui(const Lv2Ui&) = delete;
  Lv2Ui& operator=(const Lv2Ui&) = delete;

  // Opens the editor inside parent at the host's scale (ui:scaleFactor; NaN
  // when the host gives none: the desktop's) and tells the host its size.
  // False when no window could be made.
  bool Open(void* parent, float hostScale);
  // The editor's own X11 window, as LV2 hosts take an X11 UI's widget;
  // null while none is open.
  void* Widget() const;

  void PortEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer);
  // The host's idle call: 0 while the UI lives.
  int Idle();

  void Touch(int paramIdx, bool grabbed) override;
  void Write(int paramIdx, float plainValue) override;

private:
  // The editor at a new scale, and its size to the host.
  void Rescale(float scale);

  std::unique_ptr<IPlugLV2> mPlug;
  Host mHost;
  Lv2IdleLoop mLoop;
  bool mOpen = false;
};
