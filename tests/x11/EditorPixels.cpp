#include "tests/x11/EditorPixels.h"

#include "tests/x11/EditorLayout.h"

#include "graphics/IGraphics.h"
#include "plugin/FendleStereoCompressor.h"
#include "tools/vst3host/MemoryStream.h"

#include <gtest/gtest.h>

namespace windowtest {

std::vector<std::uint32_t> OffscreenRendering(vst3::IEditController& controller, float scale) {
  vst3host::MemoryStream state;
  EXPECT_EQ(controller.getControllerState(&state), vst3::kResultOk);
  state.Rewind();
  auto* reference = new FendleStereoCompressor(IPlugInstanceInfo{});
  reference->initialize(nullptr);
  EXPECT_EQ(reference->setControllerState(&state), vst3::kResultOk);
  std::vector<std::uint32_t> pixels;
  if (IGraphics* gui = reference->GetGUI()) {
    gui->SetScale(scale);
    gui->DrawAll();
    for (int i = 0; i < gui->WindowWidth() * gui->WindowHeight(); ++i) pixels.push_back(gui->Pixels()[i] & 0xFFFFFFu);
  }
  reference->terminate();
  static_cast<vst3::IComponent*>(reference)->release();
  return pixels;
}

void ExpectSamePixels(const std::vector<std::uint32_t>& captured, const std::vector<std::uint32_t>& expected,
                      const char* how) {
  ASSERT_EQ(captured.size(), expected.size()) << how;
  int differing = 0;
  int first = -1;
  for (std::size_t i = 0; i < captured.size(); ++i) {
    if (captured[i] != expected[i]) {
      if (first < 0) first = static_cast<int>(i);
      ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << how << ": first at (" << first % kWidth << ", " << first / kWidth << ")";
}

}  // namespace windowtest
