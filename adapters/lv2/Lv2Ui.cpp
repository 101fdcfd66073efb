/*
 * Runs a plug-in's editor inside a window the LV2 host supplies and carries values both ways
 * between editor and host ports. The host's port events go in through PortEvent to the plug-in
 * instance, and the editor's edits come back through Touch and Write. Open must succeed before
 * Widget gives a window, and the event loop handed to the editor there moves only when the host
 * calls Idle.
 */
#include "adapters/lv2/Lv2Ui.h"

#include <cmath>
#include <cstdint>

Lv2Ui::Lv2Ui(std::unique_ptr<IPlugLV2> plug, const Host& host) : mPlug(std::move(plug)), mHost(host) {
  mPlug->InstantiateUi(this);
}

Lv2Ui::~Lv2Ui() {
  // mOpen is set only after OpenWindow succeeded, so a failed Open closes nothing here. The
  // handler captures this and is cleared before the window goes.
  if (mOpen && mPlug->HasEditor()) {
    mPlug->GetEditor()->SetScaleRequestHandler(nullptr);
    mPlug->GetEditor()->CloseWindow();
  }
}

bool Lv2Ui::Open(void* parent, float hostScale) {
  IEditor* editor = mPlug->GetEditor();
  if (!editor || !parent) {
    return false;
  }
  const float scale = editor->SetScale(std::isnan(hostScale) ? editor->SystemScale(parent) : hostScale);
  if (!editor->OpenWindow(parent, &mLoop)) {
    return false;
  }
  mOpen = true;
  // Moved to a screen of another scale: the editor follows, the host hears
  // of the new size.
  editor->SetScaleRequestHandler([this](float requested) { Rescale(requested); });
  Rescale(scale);
  return true;
}

void Lv2Ui::Rescale(float scale) {
  IEditor* editor = mPlug->GetEditor();
  // The editor may settle on a scale other than the one asked for, so the size sent to the host is
  // worked out from the returned one.
  const float used = editor->SetScale(scale);
  if (mHost.resize && mHost.resize->ui_resize) {
    mHost.resize->ui_resize(mHost.resize->handle, IEditor::Scaled(editor->Width(), used),
                            IEditor::Scaled(editor->Height(), used));
  }
}

void* Lv2Ui::Widget() const {
  const std::uintptr_t window = mOpen ? mPlug->GetEditor()->NativeWindow() : 0;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): LV2 hosts take an X11 UI's XID in the pointer.
  return reinterpret_cast<void*>(window);
}

void Lv2Ui::PortEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer) {
  const Lv2PortLayout& ports = mPlug->Ports();
  // Control ports only, as floats.
  if (format != 0 || size != sizeof(float) || !buffer) {
    return;
  }
  const float value = *static_cast<const float*>(buffer);
  // Port numbers become indices by subtracting the first port of their group: with Param(0) at 5,
  // port 7 is parameter 2. Ports outside both groups are ignored.
  if (port >= ports.Param(0) && port < ports.Enabled()) {
    mPlug->ShowControlValue(static_cast<int>(port - ports.Param(0)), value);
  } else if (port >= ports.Meter(0) && port < ports.NPorts()) {
    mPlug->ShowMeterValue(static_cast<int>(port - ports.Meter(0)), value);
  }
}

int Lv2Ui::Idle() {
  mLoop.Idle();
  return 0;
}

void Lv2Ui::Touch(int paramIdx, bool grabbed) {
  if (mHost.touch && mHost.touch->touch) {
    mHost.touch->touch(mHost.touch->handle, mPlug->Ports().Param(paramIdx), grabbed);
  }
}

void Lv2Ui::Write(int paramIdx, float plainValue) {
  if (mHost.write) {
    mHost.write(mHost.controller, mPlug->Ports().Param(paramIdx), sizeof(float), 0, &plainValue);
  }
}
