#pragma once

#include "host/framework/IPlugBase.h"
#include "host/vst3adapter/PluginState.h"
#include "tests/common/StateBytes.h"
#include "tests/host/vst3adapter/TestStream.h"

#include <gtest/gtest.h>

// The chunk PluginState saves of a plug-in, as a host's stream receives it.
inline StateBytes SavedState(IPlugBase& plug) {
  TestStream stream;
  EXPECT_EQ(PluginState::Save(plug, &stream), vst3::kResultOk);
  return stream.bytes;
}
