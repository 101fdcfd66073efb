#pragma once
#include "vst3/IParameterChanges.h"

namespace fuzz {

// Parameter changes as a careless host might hand them over: any IDs, any
// values (NaN and infinities included), offsets in any order, counts that
// claim more queues or points than exist. Fixed capacity, so filling and
// reading allocate nothing. A stack object: reference counting is a no-op.
class HostileParameterChanges final : public vst3::IParameterChanges {
public:
  static constexpr int kMaxQueues = 24;
  static constexpr int kMaxPoints = 6;

  // Clears, then at most kMaxQueues queues; reportedCount is what
  // getParameterCount answers.
  void Reset(int reportedCount);
  // Adds a queue and returns its index, or -1 when full.
  int AddQueue(vst3::ParamID id, int reportedPoints);
  void AddPoint(int queue, vst3::int32 sampleOffset, double value);

  vst3::tresult PLUGIN_API queryInterface(const vst3::TUID queried, void** obj) override;
  vst3::uint32 PLUGIN_API addRef() override { return 1; }
  vst3::uint32 PLUGIN_API release() override { return 1; }
  vst3::int32 PLUGIN_API getParameterCount() override { return mReportedCount; }
  vst3::IParamValueQueue* PLUGIN_API getParameterData(vst3::int32 index) override;
  vst3::IParamValueQueue* PLUGIN_API addParameterData(const vst3::ParamID& id, vst3::int32& index) override;

private:
  class Queue final : public vst3::IParamValueQueue {
  public:
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID queried, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override { return 1; }
    vst3::uint32 PLUGIN_API release() override { return 1; }
    vst3::ParamID PLUGIN_API getParameterId() override { return mId; }
    vst3::int32 PLUGIN_API getPointCount() override { return mReportedPoints; }
    vst3::tresult PLUGIN_API getPoint(vst3::int32 index, vst3::int32& sampleOffset, vst3::ParamValue& value) override;
    vst3::tresult PLUGIN_API addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32& index) override;

    vst3::ParamID mId = 0;
    int mReportedPoints = 0;
    int mPoints = 0;
    vst3::int32 mOffsets[kMaxPoints] = {};
    double mValues[kMaxPoints] = {};
  };

  Queue mQueues[kMaxQueues];
  int mQueueCount = 0;
  int mReportedCount = 0;
};

}  // namespace fuzz
