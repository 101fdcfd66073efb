// The editor view's scale as hosts and desktops set it, against an editor
// that records what it is told: the desktop's scale until a host gives one,
// the host's frame asked for every new size of an open window.
#include "adapters/vst3/IPlugVST3.h"
#include "framework/IEditor.h"
#include "vst3/IPlugView.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace vst3;

namespace {

// A 100 x 60 editor on a desktop whose scale the test sets: defaultScale
// for the default screen, parentScale for the window it is opened in.
class ScaleEditor final : public IEditor {
public:
  int Width() const override { return 100; }
  int Height() const override { return 60; }
  void SetParamFromPlug(int, double) override {}
  bool OpenWindow(void*, IEventLoop*) override {
    opened.push_back(scale);
    return true;
  }
  void CloseWindow() override {}
  bool OnHostKey(int) override { return false; }
  void OnFocusLost() override {}
  bool OnHostWheel(double) override { return false; }
  float SetScale(float s) override { return scale = LimitScale(s); }
  float SystemScale(void* parent) const override { return parent ? parentScale : defaultScale; }
  void SetScaleRequestHandler(std::function<void(float)> handler) override { request = std::move(handler); }

  float scale = 1.0f;
  float defaultScale = 1.0f;
  float parentScale = 1.0f;
  std::vector<float> opened;  // the scale at each OpenWindow
  std::function<void(float)> request;
};

IPlugConfig ViewConfig() {
  return IPlugConfig{1, "2-2", 1, "ViewPlug", "", "Test", 0x00010000, 0x76696577, 0x54657374, 0, false, false, false};
}

class ViewPlug final : public IPlugVST3 {
public:
  ViewPlug() : IPlugVST3(IPlugInstanceInfo{}, ViewConfig()) {
    ParamAt(0)->DeclareContinuous("Mix", 0.5, 0, 1, 0.01, "");
    AttachEditor(editor);
  }
  void ParamChanged(int) override {}
  void ProcessDoubles(double**, double**, int) override {}

  ScaleEditor* editor = new ScaleEditor;  // owned by the framework once attached
};

// The host's side: a run loop that takes every registration (Linux), and a
// frame that resizes as hosts do (onSize, then kResultTrue) or refuses.
class NullRunLoop final : public Linux::IRunLoop {
public:
  tresult PLUGIN_API queryInterface(const TUID, void** obj) override {
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return 2; }
  uint32 PLUGIN_API release() override { return 1; }
  tresult PLUGIN_API registerEventHandler(Linux::IEventHandler*, Linux::FileDescriptor) override { return kResultOk; }
  tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler*) override { return kResultOk; }
  tresult PLUGIN_API registerTimer(Linux::ITimerHandler*, Linux::TimerInterval) override { return kResultOk; }
  tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler*) override { return kResultOk; }
};

class ResizingFrame final : public IPlugFrame {
public:
  tresult PLUGIN_API queryInterface(const TUID queried, void** obj) override {
    *obj = nullptr;
    if (Linux::IRunLoop::iid.matches(queried)) {
      *obj = &loop;
      return kResultOk;
    }
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return 2; }
  uint32 PLUGIN_API release() override { return 1; }
  tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* size) override {
    asked.emplace_back(size->right - size->left, size->bottom - size->top);
    if (!agrees) return kResultFalse;
    view->onSize(size);
    return kResultTrue;
  }

  NullRunLoop loop;
  bool agrees = true;
  std::vector<std::pair<int, int>> asked;
};

class ViewScale : public testing::Test {
protected:
  void SetUp() override {
    view = plug->createView(kEditor);
    ASSERT_NE(view, nullptr);
    void* obj = nullptr;
    ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::iid.data(), &obj), kResultOk);
    scaling = static_cast<IPlugViewContentScaleSupport*>(obj);
    view->setFrame(&frame);
  }
  void TearDown() override {
    view->removed();
    view->setFrame(nullptr);
    scaling->release();
    view->release();
    static_cast<IComponent*>(plug)->release();
  }
  std::pair<int, int> Size() {
    ViewRect size{};
    view->getSize(&size);
    return {size.right - size.left, size.bottom - size.top};
  }
  bool Attach() {
    int parent = 0;  // any non-null handle: the editor makes no window
    return view->attached(&parent, isPlatformHWND ? kPlatformTypeHWND : kPlatformTypeX11EmbedWindowID) == kResultTrue;
  }

#if defined(_WIN32)
  static constexpr bool isPlatformHWND = true;
#else
  static constexpr bool isPlatformHWND = false;
#endif
  ViewPlug* plug = new ViewPlug;
  ResizingFrame frame;
  IPlugView* view = nullptr;
  IPlugViewContentScaleSupport* scaling = nullptr;
};

}  // namespace

TEST_F(ViewScale, FollowsTheDesktopUntilTheHostGivesAFactor) {
  plug->editor->defaultScale = 2.0f;
  plug->editor->parentScale = 1.5f;
  EXPECT_EQ(Size(), std::make_pair(200, 120)) << "the default screen's scale before a window";
  ASSERT_TRUE(Attach());
  EXPECT_EQ(plug->editor->opened, std::vector<float>{2.0f}) << "opened at the size the host was told";
  // The parent's monitor asks for 1.5: the host hears of it from inside attached.
  EXPECT_EQ(frame.asked, (std::vector<std::pair<int, int>>{{150, 90}}));
  EXPECT_EQ(plug->editor->scale, 1.5f);
  EXPECT_EQ(Size(), std::make_pair(150, 90));

  ASSERT_TRUE(plug->editor->request);
  plug->editor->request(1.0f);  // the window moved to a 100 % monitor
  EXPECT_EQ(frame.asked.back(), std::make_pair(100, 60));
  EXPECT_EQ(plug->editor->scale, 1.0f);

  EXPECT_EQ(scaling->setContentScaleFactor(3.5f), kResultTrue);  // drawn at 3
  EXPECT_EQ(frame.asked.back(), std::make_pair(300, 180));
  EXPECT_EQ(plug->editor->scale, 3.0f);
  const std::size_t asked = frame.asked.size();
  plug->editor->request(1.0f);  // the host's factor counts from now on
  EXPECT_EQ(frame.asked.size(), asked);
  EXPECT_EQ(plug->editor->scale, 3.0f);
}

TEST_F(ViewScale, AFactorBeforeTheWindowOpensSizesItWithoutAskingTheFrame) {
  ASSERT_EQ(scaling->setContentScaleFactor(2.0f), kResultTrue);
  EXPECT_EQ(Size(), std::make_pair(200, 120));
  plug->editor->parentScale = 1.5f;  // no longer counts
  ASSERT_TRUE(Attach());
  EXPECT_EQ(plug->editor->opened, std::vector<float>{2.0f});
  EXPECT_TRUE(frame.asked.empty());
}

TEST_F(ViewScale, AHostThatRefusesTheSizeKeepsTheEditorAsItWas) {
  ASSERT_TRUE(Attach());
  frame.agrees = false;
  EXPECT_EQ(scaling->setContentScaleFactor(2.0f), kResultFalse);
  EXPECT_EQ(frame.asked.size(), 1u);
  EXPECT_EQ(plug->editor->scale, 1.0f);
  EXPECT_EQ(Size(), std::make_pair(100, 60));
  ViewRect scaled{0, 0, 200, 120};
  EXPECT_EQ(view->onSize(&scaled), kResultFalse) << "no size is pending any more";
  for (const float refused : {0.0f, -2.0f, 4.5f}) {
    EXPECT_EQ(scaling->setContentScaleFactor(refused), kInvalidArgument) << refused;
  }
  EXPECT_EQ(frame.asked.size(), 1u) << "a refused factor asks nothing";
}
