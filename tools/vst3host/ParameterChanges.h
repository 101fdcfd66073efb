#pragma once
#include "tools/vst3host/HostRefCount.h"
#include "tools/vst3host/ParamValueQueue.h"
#include "vst3/IParameterChanges.h"

#include <memory>
#include <vector>

namespace vst3host {

// The parameter changes of one block: one queue per parameter, in the order
// they were added. Clear() keeps the queue objects so that a host that fills
// the same parameters every block allocates only once. Same threading as its
// queues: the audio thread, one block at a time, no lock of its own.
class ParameterChanges final : public vst3::IParameterChanges {
public:
  ParameterChanges() = default;
  ParameterChanges(const ParameterChanges&) = delete;
  ParameterChanges& operator=(const ParameterChanges&) = delete;

  vst3::tresult PLUGIN_API queryInterface(const vst3::TUID queried, void** obj) override;
  vst3::uint32 PLUGIN_API addRef() override { return mRefs.Add(); }
  vst3::uint32 PLUGIN_API release() override { return mRefs.Drop(); }

  vst3::int32 PLUGIN_API getParameterCount() override { return static_cast<vst3::int32>(mUsed); }
  // Borrowed pointer; null for an index outside the list.
  vst3::IParamValueQueue* PLUGIN_API getParameterData(vst3::int32 index) override;
  // The queue of that parameter, created when it has none yet; null when out
  // of memory.
  vst3::IParamValueQueue* PLUGIN_API addParameterData(const vst3::ParamID& id, vst3::int32& index) override;

  // Host convenience: one point for a parameter. Returns false when the queue
  // could not be made or the point was refused.
  bool Add(vst3::ParamID id, vst3::int32 sampleOffset, vst3::ParamValue value);
  void Clear() { mUsed = 0; }
  vst3::uint32 RefCount() const { return mRefs.Count(); }

private:
  std::vector<std::unique_ptr<ParamValueQueue>> mQueues;
  std::size_t mUsed = 0;
  HostRefCount mRefs;
};

}  // namespace vst3host
