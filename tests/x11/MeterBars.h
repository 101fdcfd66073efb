#pragma once
// The gain-reduction meters in a capture of the compressor's editor at 1x,
// 0x00RRGGBB row after row: what every window test, whatever hosts the
// editor, reads of a meter.
#include "tests/x11/EditorLayout.h"

#include "plugin/IReductionMeterControl.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace windowtest {

// Rows of the meter's column that show its bar or its mark in a capture.
inline int MeterBarRows(const std::vector<std::uint32_t>& captured, int meter) {
  const EditorLayout::Box box = EditorLayout::Bounds(EditorLayout::kMeters[meter]);
  const std::uint32_t bar = IReductionMeterControl::kColors.bar.Packed() & 0xFFFFFFu;
  const std::uint32_t mark = IReductionMeterControl::kColors.mark.Packed() & 0xFFFFFFu;
  const int x = (box.left + box.right) / 2;
  int rows = 0;
  for (int y = box.top; y < box.bottom && static_cast<std::size_t>(y * kWidth + x) < captured.size(); ++y) {
    const std::uint32_t p = captured[static_cast<std::size_t>(y * kWidth + x)] & 0xFFFFFFu;
    rows += p == bar || p == mark;
  }
  return rows;
}

}  // namespace windowtest
