#pragma once

#include "vst3/IAudioProcessor.h"

// One realtime process call as a host makes it: a stereo main bus each way,
// in the sample size of the channel pointers given. The call points into
// this object, so it stays where it was made.
struct StereoProcessData {
  template <class Sample>
  StereoProcessData(Sample** inputs, Sample** outputs, int frames, vst3::IParameterChanges* changes = nullptr) {
    in.numChannels = 2;
    out.numChannels = 2;
    if constexpr (sizeof(Sample) == 4) {
      in.channelBuffers32 = inputs;
      out.channelBuffers32 = outputs;
      data.symbolicSampleSize = vst3::kSample32;
    } else {
      in.channelBuffers64 = inputs;
      out.channelBuffers64 = outputs;
      data.symbolicSampleSize = vst3::kSample64;
    }
    data.processMode = vst3::kRealtime;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = changes;
  }
  StereoProcessData(const StereoProcessData&) = delete;
  StereoProcessData& operator=(const StereoProcessData&) = delete;

  vst3::AudioBusBuffers in{};
  vst3::AudioBusBuffers out{};
  vst3::ProcessData data{};
};
