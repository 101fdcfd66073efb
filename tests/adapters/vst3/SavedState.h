#pragma once

#include "adapters/vst3/PluginState.h"
#include "framework/IPlugBase.h"
#include "tests/adapters/vst3/TestStream.h"
#include "tests/common/StateBytes.h"

#include <gtest/gtest.h>

// The chunk PluginState saves of a plug-in, as a host's stream receives it.
inline StateBytes SavedState(IPlugBase& plug) {
  TestStream stream;
  EXPECT_EQ(PluginState::Save(plug, &stream), vst3::kResultOk);
  return stream.bytes;
}
