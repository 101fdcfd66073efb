#pragma once
#include "tools/vst3host/HostRefCount.h"
#include "vst3/IParameterChanges.h"

#include <vector>

namespace vst3host {

// One parameter's automation points within a block, kept in sample-offset
// order. Owned by a ParameterChanges, which reuses it from block to block.
// The plug-in reads it inside process, on the audio thread and under its own
// processing lock; the host fills it on the same thread between blocks. No
// lock of its own.
class ParamValueQueue final : public vst3::IParamValueQueue {
public:
  explicit ParamValueQueue(vst3::ParamID id = 0xFFFFFFFFu) : mId(id) {}

  vst3::tresult PLUGIN_API queryInterface(const vst3::TUID queried, void** obj) override;
  vst3::uint32 PLUGIN_API addRef() override { return mRefs.Add(); }
  vst3::uint32 PLUGIN_API release() override { return mRefs.Drop(); }

  vst3::ParamID PLUGIN_API getParameterId() override { return mId; }
  vst3::int32 PLUGIN_API getPointCount() override { return static_cast<vst3::int32>(mPoints.size()); }
  vst3::tresult PLUGIN_API getPoint(vst3::int32 index, vst3::int32& sampleOffset, vst3::ParamValue& value) override;
  // A point at an offset that already has one replaces its value; a negative
  // offset is refused.
  vst3::tresult PLUGIN_API addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32& index) override;

  // Empties the queue and gives it to another parameter, keeping its storage.
  void Reset(vst3::ParamID id);
  vst3::uint32 RefCount() const { return mRefs.Count(); }

private:
  struct Point {
    vst3::int32 offset;
    vst3::ParamValue value;
  };

  vst3::ParamID mId;
  std::vector<Point> mPoints;
  HostRefCount mRefs;
};

}  // namespace vst3host
