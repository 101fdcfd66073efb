/*
 * Holds a fixed set of parameter queues and plays them back through the VST3 interfaces, while the
 * counts it reports are whatever the caller chose. Reset comes first, then AddQueue, whose result
 * AddPoint takes. Reported counts go out as given, but lookups test against the real ones, so a
 * reader that believes a count gets null or kResultFalse.
 */
#include "fuzz/HostileParameterChanges.h"

namespace fuzz {

void HostileParameterChanges::Reset(int reportedCount) {
  mQueueCount = 0;
  mReportedCount = reportedCount;
}

int HostileParameterChanges::AddQueue(vst3::ParamID id, int reportedPoints) {
  if (mQueueCount >= kMaxQueues) {
    return -1;
  }
  Queue& queue = mQueues[mQueueCount];
  queue.mId = id;
  queue.mReportedPoints = reportedPoints;
  // Slots are reused after Reset; without this the former queue's points would reappear under the
  // new id.
  queue.mPoints = 0;
  return mQueueCount++;
}

void HostileParameterChanges::AddPoint(int queue, vst3::int32 sampleOffset, double value) {
  // The -1 of a full AddQueue ends here too, and a seventh point is dropped.
  if (queue < 0 || queue >= mQueueCount || mQueues[queue].mPoints >= kMaxPoints) {
    return;
  }
  Queue& q = mQueues[queue];
  q.mOffsets[q.mPoints] = sampleOffset;
  q.mValues[q.mPoints] = value;
  ++q.mPoints;
}

vst3::tresult HostileParameterChanges::queryInterface(const vst3::TUID queried, void** obj) {
  if (!obj) {
    return vst3::kInvalidArgument;
  }
  const bool known = queried && (vst3::FUnknown::iid.matches(queried) || vst3::IParameterChanges::iid.matches(queried));
  *obj = known ? this : nullptr;
  return known ? vst3::kResultOk : vst3::kNoInterface;
}

vst3::IParamValueQueue* HostileParameterChanges::getParameterData(vst3::int32 index) {
  return index >= 0 && index < mQueueCount ? &mQueues[index] : nullptr;
}

vst3::IParamValueQueue* HostileParameterChanges::addParameterData(const vst3::ParamID&, vst3::int32& index) {
  index = -1;
  return nullptr;
}

vst3::tresult HostileParameterChanges::Queue::queryInterface(const vst3::TUID queried, void** obj) {
  if (!obj) {
    return vst3::kInvalidArgument;
  }
  const bool known = queried && (vst3::FUnknown::iid.matches(queried) || vst3::IParamValueQueue::iid.matches(queried));
  *obj = known ? this : nullptr;
  return known ? vst3::kResultOk : vst3::kNoInterface;
}

vst3::tresult HostileParameterChanges::Queue::getPoint(vst3::int32 index, vst3::int32& sampleOffset,
                                                       vst3::ParamValue& value) {
  // Tested against mPoints, not mReportedPoints: with 2 stored and 5 reported, index 3 fails and
  // leaves both outputs untouched.
  if (index < 0 || index >= mPoints) {
    return vst3::kResultFalse;
  }
  sampleOffset = mOffsets[index];
  value = mValues[index];
  return vst3::kResultOk;
}

vst3::tresult HostileParameterChanges::Queue::addPoint(vst3::int32, vst3::ParamValue, vst3::int32& index) {
  index = -1;
  return vst3::kResultFalse;
}

}  // namespace fuzz
