/*
 * Keeps one parameter's points in a vector sorted by sample offset, with no offset twice. addPoint
 * upholds that order by searching before it inserts, getPoint reads by index in the same order,
 * and Reset empties the vector for the next use.
 */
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
  // On refusal the caller's offset and value are left unchanged.
  if (index < 0 || index >= getPointCount()) return vst3::kInvalidArgument;
  sampleOffset = mPoints[static_cast<std::size_t>(index)].offset;
  value = mPoints[static_cast<std::size_t>(index)].value;
  return vst3::kResultOk;
}

vst3::tresult PLUGIN_API ParamValueQueue::addPoint(vst3::int32 sampleOffset, vst3::ParamValue value,
                                                   vst3::int32& index) {
  if (sampleOffset < 0) return vst3::kInvalidArgument;
  // Finds the first point not earlier than the new one. With offsets 0, 64 and 128, adding 64
  // replaces the value at index 1, while adding 100 inserts at index 2 and moves 128 to index 3.
  auto at = std::lower_bound(mPoints.begin(), mPoints.end(), sampleOffset,
                             [](const Point& p, vst3::int32 offset) { return p.offset < offset; });
  if (at != mPoints.end() && at->offset == sampleOffset) {
    at->value = value;
  } else {
    try {
      // Inserting may reallocate the vector, so the iterator is taken anew from the result.
      at = mPoints.insert(at, Point{sampleOffset, value});
    } catch (const std::bad_alloc&) {
      return vst3::kOutOfMemory;
    }
  }
  index = static_cast<vst3::int32>(at - mPoints.begin());
  return vst3::kResultOk;
}

void ParamValueQueue::Reset(vst3::ParamID id) {
  mId = id;
  mPoints.clear();
}

}  // namespace vst3host
