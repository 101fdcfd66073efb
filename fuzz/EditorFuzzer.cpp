// Random mouse, wheel and key sequences on the compressor's offscreen editor,
// with redraws in between. Every edit the host hears must be a finite
// normalised value inside a begun gesture, gestures must end, and afterwards
// every control and every parameter must be within range and the state
// chunk well formed. The view a host opens needs a window; the same editor
// offscreen is reached through the plug-in object behind the interfaces.
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzPlugin.h"
#include "graphics/IControl.h"
#include "graphics/IGraphics.h"
#include "plugin/FendleStereoCompressor.h"

#include <cmath>
#include <cstdint>
#include <map>

namespace {

// The host's side of the editor's gestures, checked as they arrive.
class CheckingHandler final : public vst3::IComponentHandler {
public:
  vst3::tresult PLUGIN_API queryInterface(const vst3::TUID, void** obj) override {
    if (obj) *obj = nullptr;
    return vst3::kNoInterface;
  }
  vst3::uint32 PLUGIN_API addRef() override { return 1; }
  vst3::uint32 PLUGIN_API release() override { return 1; }
  vst3::tresult PLUGIN_API beginEdit(vst3::ParamID id) override {
    FUZZ_CHECK(id < kParams);
    FUZZ_CHECK(mOpen[id]++ == 0);
    return vst3::kResultOk;
  }
  vst3::tresult PLUGIN_API performEdit(vst3::ParamID id, vst3::ParamValue n) override {
    FUZZ_CHECK(id < kParams && mOpen[id] == 1);
    FUZZ_CHECK(std::isfinite(n) && n >= 0.0 && n <= 1.0);
    return vst3::kResultOk;
  }
  vst3::tresult PLUGIN_API endEdit(vst3::ParamID id) override {
    FUZZ_CHECK(id < kParams && mOpen[id]-- == 1);
    return vst3::kResultOk;
  }
  vst3::tresult PLUGIN_API restartComponent(vst3::int32) override { return vst3::kResultOk; }

  bool AllEnded() const {
    for (const auto& [id, open] : mOpen) {
      if (open != 0) return false;
    }
    return true;
  }
  void Clear() { mOpen.clear(); }

private:
  static constexpr vst3::ParamID kParams = 17;
  std::map<vst3::ParamID, int> mOpen;
};

IMouseMod Mod(fuzz::FuzzInput& input) {
  const std::uint8_t bits = input.Byte();
  return IMouseMod{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
}

int Key(fuzz::FuzzInput& input) {
  const std::uint8_t pick = input.Byte();
  if (pick < 160) return " -+.,0123456789eEdBms"[pick % 21];
  if (pick < 240) return IGraphics::kKeyEnter + pick % 8;
  return input.Read<int>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CheckingHandler handler;
  fuzz::FuzzPlugin& plug = fuzz::FuzzPlugin::Shared();
  plug.Reset(false);
  plug.Controller().setComponentHandler(&handler);
  handler.Clear();
  auto& compressor = static_cast<FendleStereoCompressor&>(plug.Component());
  IGraphics* gui = compressor.GetGUI();
  FUZZ_CHECK(gui != nullptr);

  fuzz::FuzzInput input(data, size);
  const int width = gui->Width();
  const int height = gui->Height();
  int redraws = 0;
  for (int event = 0; event < 64 && !input.Empty(); ++event) {
    const int x = input.Between(-8, width + 8);
    const int y = input.Between(-8, height + 8);
    switch (input.Byte() % 9) {
      case 0: gui->OnMouseDown(x, y, Mod(input)); break;
      case 1: gui->OnMouseUp(x, y, Mod(input)); break;
      case 2: {
        const int dx = input.Byte() % 16 == 0 ? input.Read<int>() / 2 : input.Between(-40, 40);
        const int dy = input.Byte() % 16 == 0 ? input.Read<int>() / 2 : input.Between(-40, 40);
        gui->OnMouseDrag(x, y, dx, dy, Mod(input));
        break;
      }
      case 3: gui->OnMouseDblClick(x, y, Mod(input)); break;
      case 4: gui->OnMouseWheel(x, y, Mod(input), input.Number()); break;
      case 5: gui->OnKeyDown(Key(input), Mod(input)); break;
      case 6: gui->OnFocusLost(); break;
      case 7:
        // Drawing is the slow part: a few redraws per input find what a
        // hundred would.
        if (redraws++ < 3) gui->Refresh();
        break;
      default: {
        // The host automates a parameter while the user works the editor.
        const auto id = static_cast<vst3::ParamID>(input.Between(0, 16));
        plug.Controller().setParamNormalized(id, input.Number());
        break;
      }
    }
  }
  // The user lets go and the window loses focus: every gesture must end.
  gui->OnMouseUp(0, 0, IMouseMod{});
  gui->OnFocusLost();
  FUZZ_CHECK(handler.AllEnded());
  for (int i = 0; i < gui->NControls(); ++i) {
    const double value = gui->GetControl(i)->GetValue();
    FUZZ_CHECK(std::isfinite(value) && value >= 0.0 && value <= 1.0);
  }
  plug.CheckParameters();
  plug.CheckedState();
  plug.Controller().setComponentHandler(nullptr);
  return 0;
}
