/*
 * Keeps what the editor tells its host in two lists, edits and menus, both in the order of the
 * calls, for tests to read afterwards. The edit calls append an entry and agree; performEdit then
 * passes the value to onPerform. createContextMenu appends a MenuCall and returns a Menu that
 * knows its index in the list and fills in the entry when popped up. Creating a Menu raises
 * mOpenMenus and its last release lowers it, so a leaked menu shows in the count. The free
 * functions at the end check or print a list of edits.
 */
#include "tests/x11/TestComponentHandler.h"

#include <atomic>

#include <gtest/gtest.h>

using namespace vst3;

namespace windowtest {

// An empty menu that only notes where it was popped up. It refers to its owner without counting a
// reference, so the handler must outlive every menu it made.
class TestComponentHandler::Menu : public IContextMenu {
public:
  Menu(TestComponentHandler& owner, std::size_t index) : mOwner(owner), mIndex(index) { ++mOwner.mOpenMenus; }

  tresult PLUGIN_API queryInterface(const TUID queried, void** obj) override {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!FUnknown::iid.matches(queried) && !IContextMenu::iid.matches(queried)) return kNoInterface;
    addRef();
    *obj = static_cast<IContextMenu*>(this);
    return kResultOk;
  }
  uint32 PLUGIN_API addRef() override { return ++mRefCount; }
  uint32 PLUGIN_API release() override {
    // The count is kept in a local because delete this takes mRefCount away before the return.
    const uint32 count = --mRefCount;
    if (count == 0) {
      --mOwner.mOpenMenus;
      delete this;
    }
    return count;
  }
  int32 PLUGIN_API getItemCount() override { return 0; }
  tresult PLUGIN_API getItem(int32, IContextMenuItem&, IContextMenuTarget**) override { return kResultFalse; }
  tresult PLUGIN_API addItem(const IContextMenuItem&, IContextMenuTarget*) override { return kResultOk; }
  tresult PLUGIN_API removeItem(const IContextMenuItem&, IContextMenuTarget*) override { return kResultOk; }
  tresult PLUGIN_API popup(UCoord x, UCoord y) override {
    MenuCall& call = mOwner.menus[mIndex];
    call.poppedUp = true;
    call.x = x;
    call.y = y;
    // Runs after the entry is filled in, so the callback sees the position. call must not be used
    // beyond this point: a callback that leads to another createContextMenu can grow the vector
    // and move its entries.
    if (mOwner.onPopup) mOwner.onPopup();
    return kResultOk;
  }

private:
  virtual ~Menu() = default;

  TestComponentHandler& mOwner;
  // An index rather than a pointer, as entries move when menus grows. Clearing or shortening menus
  // while a Menu is open would break it.
  std::size_t mIndex;
  // Starts at the one reference that createContextMenu hands to its caller.
  std::atomic<uint32> mRefCount{1};
};

tresult TestComponentHandler::queryInterface(const TUID queried, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  // Both bases derive from FUnknown, so the casts choose which one's address goes into the void
  // pointer. FUnknown is answered with the IComponentHandler side each time, which gives the
  // object a single identity.
  if (FUnknown::iid.matches(queried) || IComponentHandler::iid.matches(queried)) {
    *obj = static_cast<IComponentHandler*>(this);
  } else if (mOffersContextMenu && IComponentHandler3::iid.matches(queried)) {
    *obj = static_cast<IComponentHandler3*>(this);
  } else {
    return kNoInterface;
  }
  addRef();
  return kResultOk;
}

tresult TestComponentHandler::beginEdit(ParamID id) {
  edits.push_back({EditCall::kBegin, id, 0.0});
  return kResultOk;
}

tresult TestComponentHandler::performEdit(ParamID id, ParamValue value) {
  edits.push_back({EditCall::kPerform, id, value});
  // Recorded first, so a callback that looks at edits finds this value already there.
  if (onPerform) onPerform(id, value);
  return kResultOk;
}

tresult TestComponentHandler::endEdit(ParamID id) {
  edits.push_back({EditCall::kEnd, id, 0.0});
  return kResultOk;
}

tresult TestComponentHandler::restartComponent(int32 flags) {
  // A restart has no parameter: the id is a filler 0 and the flags travel in value. EditsOf leaves
  // restarts out so that they don't pass for edits of parameter 0.
  edits.push_back({EditCall::kRestart, 0, static_cast<double>(flags)});
  return kResultOk;
}

IContextMenu* TestComponentHandler::createContextMenu(IPlugView* view, const ParamID* param) {
  // The id is copied out of the caller's pointer; null gives hasParam false and id 0. The entry
  // has to be added before the Menu is made, which takes the last index.
  menus.push_back({view, param != nullptr, param ? *param : 0, false, 0, 0});
  return new Menu(*this, menus.size() - 1);
}

std::vector<EditCall> TestComponentHandler::EditsOf(ParamID id) const {
  std::vector<EditCall> out;
  for (const EditCall& e : edits)
    if (e.id == id && e.kind != EditCall::kRestart) out.push_back(e);
  return out;
}

std::size_t TestComponentHandler::EditCount(EditCall::Kind kind) const {
  std::size_t count = 0;
  for (const EditCall& e : edits) count += e.kind == kind ? 1 : 0;
  return count;
}

double ExpectRisingGesture(const std::vector<EditCall>& edits, double from) {
  if (edits.empty()) {
    ADD_FAILURE() << "no gesture";
    return from;
  }
  EXPECT_EQ(edits.front().kind, EditCall::kBegin);
  EXPECT_EQ(edits.back().kind, EditCall::kEnd);
  double previous = from;
  // Looks only at what lies between the first and last edit. From 0.2, the edits begin, 0.3, 0.3,
  // 0.4, end pass and return 0.4. Writing i + 1 < size avoids a subtraction that would wrap on an
  // unsigned size.
  for (std::size_t i = 1; i + 1 < edits.size(); ++i) {
    EXPECT_EQ(edits[i].kind, EditCall::kPerform);
    EXPECT_GE(edits[i].value, previous - 1e-12);
    previous = edits[i].value;
  }
  return previous;
}

std::string EditKinds(const std::vector<EditCall>& edits) {
  std::string out;
  for (const EditCall& e : edits) {
    if (!out.empty()) out.push_back(' ');
    // The letters stand in the order of EditCall::Kind, so a new or moved kind needs the same
    // change here.
    out.push_back("bper"[e.kind]);
  }
  return out;
}

}  // namespace windowtest
