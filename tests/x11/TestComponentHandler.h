#pragma once
// The test host's component handler: it records every edit the editor sends,
// hands each performed value on when asked to and, when made with a context
// menu, answers IComponentHandler3 with menus
// that record where they were popped up.
#include "tools/vst3host/HostRefCount.h"
#include "vst3/IContextMenu.h"
#include "vst3/IEditController.h"

#include <functional>
#include <string>
#include <vector>

namespace windowtest {

struct EditCall {
  enum Kind { kBegin, kPerform, kEnd, kRestart } kind;
  vst3::ParamID id;
  double value;
};

struct MenuCall {
  vst3::IPlugView* view;
  bool hasParam;
  vst3::ParamID param;
  bool poppedUp;
  int x;
  int y;
};

class TestComponentHandler final : public vst3::IComponentHandler, public vst3::IComponentHandler3 {
public:
  explicit TestComponentHandler(bool offersContextMenu) : mOffersContextMenu(offersContextMenu) {}

  vst3::tresult PLUGIN_API queryInterface(const vst3::TUID queried, void** obj) override;
  vst3::uint32 PLUGIN_API addRef() override { return mRefs.Add(); }
  vst3::uint32 PLUGIN_API release() override { return mRefs.Drop(); }

  vst3::tresult PLUGIN_API beginEdit(vst3::ParamID id) override;
  vst3::tresult PLUGIN_API performEdit(vst3::ParamID id, vst3::ParamValue value) override;
  vst3::tresult PLUGIN_API endEdit(vst3::ParamID id) override;
  vst3::tresult PLUGIN_API restartComponent(vst3::int32 flags) override;

  vst3::IContextMenu* PLUGIN_API createContextMenu(vst3::IPlugView* view, const vst3::ParamID* param) override;

  std::vector<EditCall> edits;
  std::vector<MenuCall> menus;
  // The edits of one parameter, in the order they came, restarts left out.
  std::vector<EditCall> EditsOf(vst3::ParamID id) const;
  std::size_t EditCount(EditCall::Kind kind) const;
  // Run inside popup, as a host's menu runs whatever its items do.
  std::function<void()> onPopup;
  // Given every performed value, as a host takes it to echo it (EditEcho).
  std::function<void(vst3::ParamID, double)> onPerform;
  vst3::uint32 ExtraRefs() const { return mRefs.Count() - 1; }
  // Menus created and not yet released.
  int OpenMenus() const { return mOpenMenus; }

private:
  class Menu;

  bool mOffersContextMenu;
  vst3host::HostRefCount mRefs;
  int mOpenMenus = 0;
};

// The edits for one parameter, in the order they came, as text ("b p p e").
std::string EditKinds(const std::vector<EditCall>& edits);

// Expects one gesture: a begin, performs whose values never fall from
// `from` on, an end. Returns the last performed value (`from` without one).
double ExpectRisingGesture(const std::vector<EditCall>& edits, double from);

}  // namespace windowtest
