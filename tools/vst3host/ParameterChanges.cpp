/*
 * Hands out one queue per parameter from a pool that outlives each block. The first mUsed queues
 * belong to the current block; those after them are idle and wait for reuse. Add goes through
 * addParameterData, so host and plug-in share the same lookup.
 */
#include "tools/vst3host/ParameterChanges.h"

#include <new>

namespace vst3host {

vst3::tresult PLUGIN_API ParameterChanges::queryInterface(const vst3::TUID queried, void** obj) {
  if (!obj) return vst3::kInvalidArgument;
  if (vst3::FUnknown::iid.matches(queried) || vst3::IParameterChanges::iid.matches(queried)) {
    addRef();
    *obj = static_cast<vst3::IParameterChanges*>(this);
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(vst3::int32 index) {
  // The bound is mUsed, not the pool size: later queues may still hold points of an earlier block.
  if (index < 0 || static_cast<std::size_t>(index) >= mUsed) return nullptr;
  return mQueues[static_cast<std::size_t>(index)].get();
}

vst3::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const vst3::ParamID& id, vst3::int32& index) {
  for (std::size_t i = 0; i < mUsed; ++i) {
    if (mQueues[i]->getParameterId() == id) {
      index = static_cast<vst3::int32>(i);
      return mQueues[i].get();
    }
  }
  try {
    // The pool grows only when no idle queue is left. Queues are held by pointer, so growth does
    // not move those already handed out.
    if (mUsed == mQueues.size()) mQueues.push_back(std::make_unique<ParamValueQueue>(id));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  ParamValueQueue* queue = mQueues[mUsed].get();
  // A reused queue still has its old id and points until this call.
  queue->Reset(id);
  index = static_cast<vst3::int32>(mUsed++);
  return queue;
}

bool ParameterChanges::Add(vst3::ParamID id, vst3::int32 sampleOffset, vst3::ParamValue value) {
  vst3::int32 index = 0;
  vst3::IParamValueQueue* queue = addParameterData(id, index);
  vst3::int32 pointIndex = 0;
  // A refused point does not take the queue back out of the list.
  return queue && queue->addPoint(sampleOffset, value, pointIndex) == vst3::kResultOk;
}

}  // namespace vst3host
