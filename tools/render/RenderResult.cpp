/*
 * Words the speed figure with fewer decimals as it grows.
 */
#include "tools/render/RenderResult.h"

#include <cstdio>

namespace render {

std::string RenderResult::TimesRealTimeText() const {
  const double times = TimesRealTime();
  char text[64];
  if (times >= 10.0) {
    std::snprintf(text, sizeof text, "%.0f times real time", times);
  } else if (times >= 1.0) {
    std::snprintf(text, sizeof text, "%.1f times real time", times);
  } else {
    // Two significant digits keep slow renders readable: 0.0312 prints as 0.031, where one decimal
    // would show 0.0.
    std::snprintf(text, sizeof text, "%.2g times real time", times);
  }
  return text;
}

}  // namespace render
