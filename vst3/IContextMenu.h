#pragma once
#include "vst3/FUnknown.h"

#include <cstddef>

namespace vst3 {

class IPlugView;

struct IContextMenuItem {
  enum Flags : int32 {
    kIsSeparator = 1 << 0,
    kIsDisabled = 1 << 1,
    kIsChecked = 1 << 2,
    kIsGroupStart = 1 << 3 | kIsDisabled,
    kIsGroupEnd = 1 << 4 | kIsSeparator,
  };

  String128 name;
  int32 tag;
  int32 flags;
};

// The plug-in's side of a menu item it added itself.
class IContextMenuTarget : public FUnknown {
public:
  virtual tresult PLUGIN_API executeMenuItem(int32 tag) = 0;

  static constexpr Uid iid = makeUid(0x3CDF2E75, 0x85D34144, 0xBF86D36B, 0xD7C4894D);

protected:
  ~IContextMenuTarget() = default;
};

// A host menu, usually holding the host's own entries for one parameter
// (automation, MIDI learn).
class IContextMenu : public FUnknown {
public:
  virtual int32 PLUGIN_API getItemCount() = 0;
  virtual tresult PLUGIN_API getItem(int32 index, IContextMenuItem& item, IContextMenuTarget** target) = 0;
  virtual tresult PLUGIN_API addItem(const IContextMenuItem& item, IContextMenuTarget* target) = 0;
  virtual tresult PLUGIN_API removeItem(const IContextMenuItem& item, IContextMenuTarget* target) = 0;
  // x, y: relative to the top-left corner of the plug-in's view.
  virtual tresult PLUGIN_API popup(UCoord x, UCoord y) = 0;

  static constexpr Uid iid = makeUid(0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D);

protected:
  ~IContextMenu() = default;
};

// Queried on the component handler. paramID null asks for a menu that
// belongs to no parameter. The caller releases the menu.
class IComponentHandler3 : public FUnknown {
public:
  virtual IContextMenu* PLUGIN_API createContextMenu(IPlugView* plugView, const ParamID* paramID) = 0;

  static constexpr Uid iid = makeUid(0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB);

protected:
  ~IComponentHandler3() = default;
};

static_assert(sizeof(IContextMenuItem) == 264);
static_assert(offsetof(IContextMenuItem, tag) == 256 && offsetof(IContextMenuItem, flags) == 260);

}  // namespace vst3
