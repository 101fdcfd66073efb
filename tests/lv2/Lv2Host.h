#pragma once
// A small LV2 host around the built bundle, loaded through lilv as hosts load
// it: one world for the test binary, instances with their own port buffers.
// Ports are found by symbol, as hosts find them in sessions.
#include "tests/lv2/Instance.h"
#include "tests/lv2/UridMap.h"
#include "tests/lv2/World.h"
