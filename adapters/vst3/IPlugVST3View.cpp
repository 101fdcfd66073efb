#include "adapters/vst3/IPlugVST3View.h"

#include "adapters/vst3/Guarded.h"
#include "adapters/vst3/IPlugVST3.h"
#include "adapters/vst3/IPlugVST3RunLoop.h"
#include "graphics/IGraphics.h"
#include "vst3/IContextMenu.h"

#include <cstring>
#include <new>

using namespace vst3;

namespace {

// The prompt's key for a key the host forwards; 0 for any other.
int PromptKey(char16 key, int16 keyCode) {
  switch (keyCode) {
    case kKeyBack: return IGraphics::kKeyBackspace;
    case kKeyReturn:
    case kKeyEnter: return IGraphics::kKeyEnter;
    case kKeyEscape: return IGraphics::kKeyEscape;
    case kKeyDelete: return IGraphics::kKeyDelete;
    case kKeyLeft: return IGraphics::kKeyLeft;
    case kKeyRight: return IGraphics::kKeyRight;
    case kKeyHome: return IGraphics::kKeyHome;
    case kKeyEnd: return IGraphics::kKeyEnd;
    default: break;
  }
  switch (key) {
    case u'\r':
    case u'\n': return IGraphics::kKeyEnter;
    case u'\b': return IGraphics::kKeyBackspace;
    case 0x1B: return IGraphics::kKeyEscape;
    case 0x7F: return IGraphics::kKeyDelete;
    default: break;
  }
  return key >= 0x20 && key < 0x7F ? static_cast<int>(key) : 0;
}

#if !defined(_WIN32)
Linux::IRunLoop* QueryRunLoop(IPlugFrame& frame) {
  void* obj = nullptr;
  if (frame.queryInterface(Linux::IRunLoop::iid.data(), &obj) != kResultOk) {
    return nullptr;
  }
  return static_cast<Linux::IRunLoop*>(obj);
}
#endif

}  // namespace

IPlugVST3View::IPlugVST3View(IPlugVST3& plug) : mPlug(plug) { mPlug.addRef(); }

IPlugVST3View::~IPlugVST3View() {
  Detach();
  if (mFrame) {
    mFrame->release();
  }
  mPlug.release();
}

tresult IPlugVST3View::queryInterface(const TUID queried, void** obj) noexcept {
  if (!obj) {
    return kInvalidArgument;
  }
  *obj = nullptr;
  if (!FUnknown::iid.matches(queried) && !IPlugView::iid.matches(queried)) {
    return kNoInterface;
  }
  addRef();
  *obj = static_cast<IPlugView*>(this);
  return kResultOk;
}

uint32 IPlugVST3View::addRef() noexcept { return ++mRefCount; }

uint32 IPlugVST3View::release() noexcept {
  const uint32 count = --mRefCount;
  if (count == 0) {
    delete this;
  }
  return count;
}

tresult IPlugVST3View::isPlatformTypeSupported(FIDString type) noexcept {
#if defined(_WIN32)
  if (type && std::strcmp(type, kPlatformTypeHWND) == 0) {
    return kResultTrue;
  }
#elif defined(__linux__)
  if (type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0) {
    return kResultTrue;
  }
#endif
  (void)type;
  return kResultFalse;
}

tresult IPlugVST3View::attached(void* parent, FIDString type) noexcept {
  return Guarded([&] {
    IGraphics* const gui = mPlug.GetGUI();
    if (mAttached || !parent || !gui || isPlatformTypeSupported(type) != kResultTrue) {
      return kResultFalse;
    }
    std::unique_ptr<IPlugVST3RunLoop> loop;
    if (!MakeLoop(loop)) {
      return kResultFalse;
    }
    if (!mPlug.SetAttachedView(this)) {
      return kResultFalse;
    }
    bool opened = false;
    try {
      opened = gui->OpenWindow(parent, loop.get());
    } catch (...) {
      mPlug.ClearAttachedView(this);
      throw;
    }
    if (!opened) {
      mPlug.ClearAttachedView(this);
      return kResultFalse;
    }
    mLoop = std::move(loop);
    mAttached = true;
    return kResultOk;
  });
}

// Linux hosts lend their run loop through the frame; a Win32 window runs on
// the host's own message pump and needs none.
bool IPlugVST3View::MakeLoop(std::unique_ptr<IPlugVST3RunLoop>& loop) {
#if defined(_WIN32)
  (void)loop;
  return true;
#else
  if (!mFrame) {
    return false;
  }
  Linux::IRunLoop* const runLoop = QueryRunLoop(*mFrame);
  if (!runLoop) {
    return false;
  }
  try {
    loop = std::make_unique<IPlugVST3RunLoop>(*runLoop);
  } catch (...) {
    runLoop->release();
    throw;
  }
  runLoop->release();
  return true;
#endif
}

tresult IPlugVST3View::removed() noexcept {
  if (!mAttached) {
    return kResultFalse;
  }
  Detach();
  return kResultOk;
}

void IPlugVST3View::Detach() noexcept {
  if (!mAttached) {
    return;
  }
  if (IGraphics* const gui = mPlug.GetGUI()) {
    try {
      gui->CloseWindow();
    } catch (...) {
      // Closing frees and unregisters; nothing of it is left to retry.
    }
  }
  mLoop.reset();
  mAttached = false;
  mPlug.ClearAttachedView(this);
}

tresult IPlugVST3View::onWheel(float) noexcept { return kResultFalse; }

tresult IPlugVST3View::onKeyDown(char16 key, int16 keyCode, int16 modifiers) noexcept {
  return Guarded([&] {
    IGraphics* const gui = mPlug.GetGUI();
    const int promptKey = PromptKey(key, keyCode);
    if (!mAttached || !gui || !gui->IsPrompting() || promptKey == 0) {
      return kResultFalse;
    }
    IMouseMod mod;
    mod.S = (modifiers & kShiftKey) != 0;
    mod.C = (modifiers & (kControlKey | kCommandKey)) != 0;
    mod.A = (modifiers & kAlternateKey) != 0;
    return gui->OnKeyDown(promptKey, mod) ? kResultTrue : kResultFalse;
  });
}

tresult IPlugVST3View::onKeyUp(char16, int16, int16) noexcept { return kResultFalse; }

tresult IPlugVST3View::getSize(ViewRect* size) noexcept {
  IGraphics* const gui = mPlug.GetGUI();
  if (!size || !gui) {
    return kInvalidArgument;
  }
  *size = ViewRect{0, 0, gui->Width(), gui->Height()};
  return kResultTrue;
}

tresult IPlugVST3View::onSize(ViewRect* newSize) noexcept {
  IGraphics* const gui = mPlug.GetGUI();
  if (!newSize || !gui) {
    return kInvalidArgument;
  }
  const bool fits = newSize->right - newSize->left == gui->Width() && newSize->bottom - newSize->top == gui->Height();
  return fits ? kResultTrue : kResultFalse;
}

tresult IPlugVST3View::onFocus(TBool state) noexcept {
  return Guarded([&] {
    IGraphics* const gui = mPlug.GetGUI();
#if !defined(_WIN32)
    if (!state && mAttached && gui) {
      gui->OnFocusLost();
    }
#else
    // The prompt's edit box has the keyboard of its own and sees its own
    // loss; the host's view losing focus to that box is no reason to close it.
    (void)state;
    (void)gui;
#endif
    return kResultOk;
  });
}

tresult IPlugVST3View::setFrame(IPlugFrame* frame) noexcept {
  if (frame) {
    frame->addRef();
  }
  if (mFrame) {
    mFrame->release();
  }
  mFrame = frame;
  return kResultOk;
}

tresult IPlugVST3View::canResize() noexcept { return kResultFalse; }

tresult IPlugVST3View::checkSizeConstraint(ViewRect* rect) noexcept {
  IGraphics* const gui = mPlug.GetGUI();
  if (!rect || !gui) {
    return kInvalidArgument;
  }
  rect->right = rect->left + gui->Width();
  rect->bottom = rect->top + gui->Height();
  return kResultTrue;
}

void IPlugVST3View::PopupContextMenu(int paramIdx, int x, int y) noexcept {
  IComponentHandler* const handler = mPlug.ComponentHandler();
  if (!mAttached || !handler || paramIdx < 0) {
    return;
  }
  void* obj = nullptr;
  if (handler->queryInterface(IComponentHandler3::iid.data(), &obj) != kResultOk || !obj) {
    return;
  }
  auto* const handler3 = static_cast<IComponentHandler3*>(obj);
  const ParamID id = static_cast<ParamID>(paramIdx);
  // A host's popup may run its own event loop, in which it could remove and
  // release this view.
  addRef();
  IContextMenu* const menu = handler3->createContextMenu(this, &id);
  handler3->release();
  if (menu) {
    menu->popup(x, y);
    menu->release();
  }
  release();
}
