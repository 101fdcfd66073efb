#include "adapters/vst3/IPlugVST3View.h"

#include "adapters/vst3/Guarded.h"
#include "adapters/vst3/IPlugVST3.h"
#include "adapters/vst3/IPlugVST3RunLoop.h"
#include "framework/IEditor.h"
#include "vst3/IContextMenu.h"

#include <cmath>
#include <cstring>
#include <new>

using namespace vst3;

namespace {

// The prompt's key for a key the host forwards; 0 for any other.
int PromptKey(char16 key, int16 keyCode) {
  switch (keyCode) {
    case kKeyBack: return IEditor::kKeyBackspace;
    case kKeyReturn:
    case kKeyEnter: return IEditor::kKeyEnter;
    case kKeyEscape: return IEditor::kKeyEscape;
    case kKeyDelete: return IEditor::kKeyDelete;
    case kKeyLeft: return IEditor::kKeyLeft;
    case kKeyRight: return IEditor::kKeyRight;
    case kKeyHome: return IEditor::kKeyHome;
    case kKeyEnd: return IEditor::kKeyEnd;
    default: break;
  }
  switch (key) {
    case u'\r':
    case u'\n': return IEditor::kKeyEnter;
    case u'\b': return IEditor::kKeyBackspace;
    case 0x1B: return IEditor::kKeyEscape;
    case 0x7F: return IEditor::kKeyDelete;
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
  if (IPlugViewContentScaleSupport::iid.matches(queried)) {
    addRef();
    *obj = static_cast<IPlugViewContentScaleSupport*>(this);
    return kResultOk;
  }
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
    IEditor* const gui = mPlug.GetEditor();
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
      // The window opens at the size the host was told.
      mScale = gui->SetScale(Scale());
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
    // A platform window that finds the desktop's scale changed under it asks
    // here, so that the host hears of the new size.
    gui->SetScaleRequestHandler([this](float scale) noexcept {
      if (!mHostScale) {
        FollowDesktop(scale);
      }
    });
    if (!mHostScale) {
      // The parent's screen may ask for another scale than the default one.
      FollowDesktop(gui->SystemScale(parent));
    }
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
  if (IEditor* const gui = mPlug.GetEditor()) {
    gui->SetScaleRequestHandler(nullptr);
    try {
      gui->CloseWindow();
    } catch (...) {
      // Closing frees and unregisters; nothing of it is left to retry.
    }
  }
  mLoop.reset();
  mAttached = false;
  mPendingScale = 0.0f;
  mPlug.ClearAttachedView(this);
}

tresult IPlugVST3View::onWheel(float distance) noexcept {
  return Guarded([&] {
    IEditor* const gui = mPlug.GetEditor();
    return mAttached && gui && gui->OnHostWheel(distance) ? kResultTrue : kResultFalse;
  });
}

tresult IPlugVST3View::onKeyDown(char16 key, int16 keyCode, int16) noexcept {
  return Guarded([&] {
    IEditor* const gui = mPlug.GetEditor();
    const int promptKey = PromptKey(key, keyCode);
    if (!mAttached || !gui || promptKey == 0) {
      return kResultFalse;
    }
    return gui->OnHostKey(promptKey) ? kResultTrue : kResultFalse;
  });
}

tresult IPlugVST3View::onKeyUp(char16, int16, int16) noexcept { return kResultFalse; }

// Until the host agrees to a new size, the old one.
tresult IPlugVST3View::getSize(ViewRect* size) noexcept {
  if (!size || !mPlug.GetEditor()) {
    return kInvalidArgument;
  }
  *size = SizeAt(Scale());
  return kResultTrue;
}

tresult IPlugVST3View::onSize(ViewRect* newSize) noexcept {
  return Guarded([&] {
    if (!newSize || !mPlug.GetEditor()) {
      return kInvalidArgument;
    }
    auto fits = [newSize, this](float scale) {
      const ViewRect size = SizeAt(scale);
      return newSize->right - newSize->left == size.right && newSize->bottom - newSize->top == size.bottom;
    };
    if (mPendingScale != 0.0f && fits(mPendingScale)) {
      ApplyScale(mPendingScale);
      return kResultTrue;
    }
    return fits(Scale()) ? kResultTrue : kResultFalse;
  });
}

tresult IPlugVST3View::onFocus(TBool state) noexcept {
  return Guarded([&] {
    IEditor* const gui = mPlug.GetEditor();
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
  if (!rect || !mPlug.GetEditor()) {
    return kInvalidArgument;
  }
  const ViewRect size = SizeAt(mPendingScale != 0.0f ? mPendingScale : Scale());
  rect->right = rect->left + size.right;
  rect->bottom = rect->top + size.bottom;
  return kResultTrue;
}

tresult IPlugVST3View::setContentScaleFactor(float factor) noexcept {
  return Guarded([&] {
    if (!(factor > 0.0f && factor <= 4.0f)) {
      return kInvalidArgument;
    }
    if (!mPlug.GetEditor()) {
      return kResultFalse;
    }
    mHostScale = true;
    return Rescale(IEditor::LimitScale(factor)) ? kResultTrue : kResultFalse;
  });
}

float IPlugVST3View::Scale() {
  if (mScale == 0.0f) {
    IEditor* const gui = mPlug.GetEditor();
    mScale = gui ? IEditor::LimitScale(gui->SystemScale(nullptr)) : 1.0f;
  }
  return mScale;
}

ViewRect IPlugVST3View::SizeAt(float scale) const {
  IEditor* const gui = mPlug.GetEditor();
  if (!gui) {
    return ViewRect{0, 0, 0, 0};
  }
  return ViewRect{0, 0, IEditor::Scaled(gui->Width(), scale), IEditor::Scaled(gui->Height(), scale)};
}

bool IPlugVST3View::Rescale(float scale) {
  if (scale == Scale() && mPendingScale == 0.0f) {
    return true;
  }
  if (!mAttached || !mFrame) {
    // Closed: the next window opens at the new size. Without a frame the
    // window takes it, and the host sees it at its next getSize.
    ApplyScale(scale);
    return true;
  }
  mPendingScale = scale;
  ViewRect size = SizeAt(scale);
  // The host may call onSize from inside, and take the size there.
  const tresult result = mFrame->resizeView(this, &size);
  if (result != kResultTrue) {
    mPendingScale = 0.0f;
    return false;
  }
  if (mPendingScale != 0.0f) {
    ApplyScale(mPendingScale);
  }
  return true;
}

// A failure (no memory for the larger frame buffer) leaves the editor at
// the scale it had, open and working.
void IPlugVST3View::FollowDesktop(float scale) noexcept {
  try {
    Rescale(IEditor::LimitScale(scale));
  } catch (...) {
    mPendingScale = 0.0f;
  }
}

void IPlugVST3View::ApplyScale(float scale) {
  mPendingScale = 0.0f;
  mScale = scale;
  if (mAttached) {
    if (IEditor* const gui = mPlug.GetEditor()) {
      mScale = gui->SetScale(scale);
    }
  }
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
