#include "tools/vst3host/ParamValueQueue.h"

#include <algorithm>
#include <new>

namespace vst3host {

vst3::tresult PLUGIN_API ParamValueQueue::queryInterface(const vst3::TUID queried, void** obj) {
  if (!obj) return vst3::kInvalidArgument;
  if (vst3::FUnknown::iid.matches(queried) || vst3::IParamValueQueue::iid.matches(queried)) {
    addRef();
    *obj = static_cast<vst3::IParamValueQueue*>(this);
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::tresult PLUGIN_API ParamValueQueue::getPoint(vst3::int32 index, vst3::int32& sampleOffset,
                                                   vst3::ParamValue& value) {
  if (index < 0 || index >= getPointCount()) return vst3::kInvalidArgument;
  sampleOffset = points_[static_cast<std::size_t>(index)].offset;
  value = points_[static_cast<std::size_t>(index)].value;
  return vst3::kResultOk;
}

vst3::tresult PLUGIN_API ParamValueQueue::addPoint(vst3::int32 sampleOffset, vst3::ParamValue value,
                                                   vst3::int32& index) {
  if (sampleOffset < 0) return vst3::kInvalidArgument;
  auto at = std::lower_bound(points_.begin(), points_.end(), sampleOffset,
                             [](const Point& p, vst3::int32 offset) { return p.offset < offset; });
  if (at != points_.end() && at->offset == sampleOffset) {
    at->value = value;
  } else {
    try {
      at = points_.insert(at, Point{sampleOffset, value});
    } catch (const std::bad_alloc&) {
      return vst3::kOutOfMemory;
    }
  }
  index = static_cast<vst3::int32>(at - points_.begin());
  return vst3::kResultOk;
}

void ParamValueQueue::Reset(vst3::ParamID id) {
  id_ = id;
  points_.clear();
}

}  // namespace vst3host
