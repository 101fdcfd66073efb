// The input decoded into a sequence of host calls on one instance: set-up
// with any rate, block and sample size, activation, processing with any
// frame count, buses and channels that are missing, null or odd in number,
// queues with any points, audio with NaN, infinities, subnormals and huge
// values, and parameter and state calls between blocks. Host buffers are
// sized exactly, so that the address sanitizer sees any access outside
// them. Finite audio in must give finite audio out, and no process call may
// allocate.
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzPlugin.h"
#include "fuzz/HostileParameterChanges.h"
#include "tests/support/AllocationCounter.h"
#include "tools/vst3host/MemoryStream.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Audio per input stays small so that the fuzzer keeps its pace.
constexpr long kFrameBudget = 1 << 11;
// Together with the frame budget and the end of the input, this bounds one run.
constexpr int kMaxOperations = 32;

using fuzz::FuzzInput;

// One bus of host channels, each exactly as long as the block.
template <class Sample>
struct HostBus {
  // Owns the samples; a null entry is a channel the host left out.
  std::vector<std::unique_ptr<Sample[]>> channels;
  std::unique_ptr<Sample*[]> pointers;  // exactly numChannels entries
  // May be zero or negative, in which case pointers is null.
  int count = 0;
};

template <class Sample>
Sample SampleFrom(FuzzInput& input, int kind, int i) {
  // Only kind 3 consumes input for each sample. The default, reached by kinds 4 and 5, is a ramp
  // from -0.5 to 0.46 that repeats every 97 samples.
  switch (kind) {
    case 0: return Sample(0);
    case 1: return static_cast<Sample>(0.8 * std::sin(0.03 * i));
    case 2: return std::numeric_limits<Sample>::denorm_min();
    case 3: return static_cast<Sample>(input.Number());
    default: return static_cast<Sample>((i % 97) * 0.01 - 0.5);
  }
}

// Needs frames >= 0. A block of zero frames still gets non-null channels of length zero, unlike a
// missing channel.
template <class Sample>
void MakeBus(FuzzInput& input, HostBus<Sample>& bus, int channels, int frames, bool fill) {
  bus.count = channels;
  bus.channels.clear();
  bus.pointers.reset(channels > 0 ? new Sample*[static_cast<std::size_t>(channels)] : nullptr);
  for (int c = 0; c < channels; ++c) {
    // One byte value in eight drops the channel. An exhausted input reads as zero, so it drops the
    // channels that remain.
    const bool null = (input.Byte() & 7) == 0;
    bus.channels.emplace_back(null ? nullptr : new Sample[static_cast<std::size_t>(frames)]);
    Sample* samples = bus.channels.back().get();
    bus.pointers[c] = samples;
    if (!samples) continue;
    const int kind = input.Byte() % 6;
    for (int i = 0; i < frames; ++i) {
      samples[i] = fill ? SampleFrom<Sample>(input, kind, i) : Sample(0.125);
    }
    // A few hostile values anywhere in an otherwise ordinary channel.
    for (int k = input.Byte() % 4; k > 0 && frames > 0; --k) {
      // Output buses get these too, so an output may hold NaN before the call and passes the
      // finite check only if process overwrites it.
      samples[input.Between(0, frames - 1)] = static_cast<Sample>(input.Number());
    }
  }
}

// Missing channels are skipped, so a bus without samples counts as finite.
template <class Sample>
bool AllFinite(const HostBus<Sample>& bus, int channels, int frames) {
  for (int c = 0; c < channels && c < bus.count; ++c) {
    if (!bus.pointers[c]) continue;
    for (int i = 0; i < frames; ++i) {
      if (!std::isfinite(static_cast<double>(bus.pointers[c][i]))) return false;
    }
  }
  return true;
}

vst3::ParamID AnyId(FuzzInput& input) {
  switch (input.Byte() % 8) {
    case 0: return 0x70727374;  // preset
    case 1: return 0x62706173;  // bypass
    case 2: return input.Read<vst3::ParamID>();
    // Five picks in eight land here, so most changes aim at low ids.
    default: return static_cast<vst3::ParamID>(input.Between(0, 17));
  }
}

void FillChanges(FuzzInput& input, fuzz::HostileParameterChanges& changes) {
  const int queues = input.Between(0, 6);
  // One time in sixteen the number given here is drawn apart from the queues really added, for
  // example 30 for 2 queues; AddQueue below does the same with points.
  changes.Reset(input.Byte() % 16 == 0 ? input.Between(-2, 30) : queues);
  for (int q = 0; q < queues; ++q) {
    const int points = input.Between(0, 4);
    const int index = changes.AddQueue(AnyId(input), input.Byte() % 16 == 0 ? input.Between(-1, 8) : points);
    for (int p = 0; p < points; ++p) {
      // Offsets come in no order and may lie past the block; a quarter of them are any 32-bit
      // value, negative ones included.
      changes.AddPoint(index, input.Byte() % 4 == 0 ? input.Read<vst3::int32>() : input.Between(0, 600),
                       input.Number());
    }
  }
}

class Sequence {
public:
  // The full Reset starts the filters afresh, so a finding depends on this input alone and not on
  // the audio of an earlier one.
  explicit Sequence(FuzzInput& input) : mInput(input), mPlug(fuzz::FuzzPlugin::Shared()) { mPlug.Reset(); }

  void Run() {
    for (int op = 0; op < kMaxOperations && !mInput.Empty() && mFramesLeft > 0; ++op) {
      Step(mInput.Byte() % 10);
    }
    // Runs even when the input held no operation, and catches a bad value that a parameter or
    // state call left behind.
    mPlug.CheckParameters();
    mPlug.CheckedState();
  }

private:
  void Step(int op) {
    switch (op) {
      case 0: Setup(); break;
      case 1: mPlug.Component().setActive(mInput.Bool()); break;
      case 2: mPlug.Processor().setProcessing(mInput.Bool()); break;
      case 3: SetParameter(); break;
      case 4: SaveAndRestore(); break;
      case 5: Arrangement(); break;
      // Picks 6 to 9 land here, so four operations in ten process audio.
      default: Process(); break;
    }
  }

  void Setup() {
    vst3::ProcessSetup setup{};
    setup.processMode = mInput.Between(-1, 3);
    setup.symbolicSampleSize = mInput.Byte() % 8 == 0 ? mInput.Read<vst3::int32>() : mInput.Between(0, 1);
    // Blocks beyond this only allocate more, which the fuzzer's memory limit
    // would report.
    setup.maxSamplesPerBlock = mInput.Byte() % 8 == 0 ? -mInput.Between(0, 1 << 30) : mInput.Between(1, 4096);
    // The ordinary choice is a multiple of 8000, from 8000 to 384000 Hz; the other may be NaN,
    // infinite, zero or negative.
    setup.sampleRate = mInput.Bool() ? mInput.Number() : 8000.0 * mInput.Between(1, 48);
    if (mPlug.Processor().setupProcessing(&setup) == vst3::kResultOk) {
      // Changed only by an accepted set-up, because Process uses it to pick the buffer type and to
      // decide whether the output must be finite.
      mSampleSize = setup.symbolicSampleSize;
      mSetUp = true;
    }
  }

  void SetParameter() {
    const vst3::ParamID id = AnyId(mInput);
    mPlug.Controller().setParamNormalized(id, mInput.Number());
  }

  void SaveAndRestore() {
    if (mInput.Bool()) {
      // Round trip: the plug-in must accept its own state and then save the same bytes again.
      const std::vector<std::uint8_t> saved = mPlug.CheckedState();
      vst3host::MemoryStream stream(saved);
      FUZZ_CHECK(mPlug.Controller().setControllerState(&stream) == vst3::kResultOk);
      FUZZ_CHECK(mPlug.CheckedState() == saved);
    } else {
      std::size_t n = 0;
      // Up to 160 bytes, so chunks can be shorter or longer than the real 140. The result is
      // ignored since a refusal is fine; the checks at the end of Run still apply.
      const std::uint8_t* bytes = mInput.Take(mInput.Between(0, 160), n);
      vst3host::MemoryStream stream(std::vector<std::uint8_t>(bytes, bytes + n));
      mPlug.Controller().setControllerState(&stream);
    }
  }

  void Arrangement() {
    vst3::SpeakerArrangement in = mInput.Bool() ? vst3::SpeakerArr::kStereo : mInput.Read<vst3::SpeakerArrangement>();
    vst3::SpeakerArrangement out = mInput.Bool() ? vst3::SpeakerArr::kStereo : mInput.Read<vst3::SpeakerArrangement>();
    mPlug.Processor().setBusArrangements(&in, mInput.Between(0, 2), &out, mInput.Between(0, 2));
  }

  void Process() {
    const std::uint8_t shape = mInput.Byte();
    vst3::ProcessData data{};
    data.processMode = vst3::kRealtime;
    data.symbolicSampleSize = shape % 16 == 0 ? mInput.Read<vst3::int32>() : mSampleSize;
    const bool wild = shape % 32 == 1;  // no usable audio: any count at all
    const int frames = wild ? mInput.Read<vst3::int32>() : mInput.Between(0, mInput.Bool() ? 64 : 600);
    // Wild counts are left out because they carry no audio, and a negative one would raise the
    // budget. The last block may overdraw it: after three blocks of 600, 248 of the 2048 frames
    // remain, and a fourth leaves -352, which ends Run.
    if (!wild) mFramesLeft -= frames;
    fuzz::HostileParameterChanges changes;
    const bool hasChanges = mInput.Bool();
    if (hasChanges) FillChanges(mInput, changes);
    data.inputParameterChanges = hasChanges ? &changes : nullptr;
    data.numSamples = frames;
    if (wild) {
      // The bus pointers stay null here whatever these counts claim.
      data.numInputs = mInput.Between(-1, 2);
      data.numOutputs = mInput.Between(-1, 2);
      CountedProcess(data);
      return;
    }
    if (data.symbolicSampleSize == vst3::kSample64) {
      ProcessWith<double>(data, frames);
    } else {
      // Any size other than kSample64, even an unknown one, comes with float buffers.
      ProcessWith<float>(data, frames);
    }
  }

  // The set-up sized everything a block can need, whatever its size, wiring
  // or changes: process allocates nothing, ever.
  vst3::tresult CountedProcess(vst3::ProcessData& data) {
    // Opened only around the call, so that the buffers and queues built for it are not counted.
    testsupport::AllocationCounter::Scope allocations;
    const vst3::tresult result = mPlug.Processor().process(&data);
    FUZZ_CHECK(allocations.Count() == 0);
    return result;
  }

  template <class Sample>
  void ProcessWith(vst3::ProcessData& data, int frames) {
    const std::uint8_t layout = mInput.Byte();
    // Usual layouts are stereo both ways and ignore the null-bus bits below. Layout 161 is not
    // usual: bit 32 makes the input pointer null while numInputs stays 1.
    const bool usual = layout < 160;
    const int inChannels = usual ? 2 : mInput.Between(-1, 5);
    const int outChannels = usual ? 2 : mInput.Between(-1, 5);
    HostBus<Sample> in;
    HostBus<Sample> out;
    MakeBus(mInput, in, inChannels, frames, true);
    MakeBus(mInput, out, outChannels, frames, false);
    const bool inPlace = (layout & 1) && inChannels == outChannels;
    if (inPlace) {
      // Only the pointers are redirected; the output's own buffers stay owned by its channels and
      // go unused.
      for (int c = 0; c < outChannels; ++c) out.pointers[c] = in.pointers[c];
    }
    vst3::AudioBusBuffers buses[2] = {};
    buses[0].numChannels = inChannels;
    buses[1].numChannels = outChannels;
    if constexpr (sizeof(Sample) == 8) {
      buses[0].channelBuffers64 = in.pointers.get();
      buses[1].channelBuffers64 = out.pointers.get();
    } else {
      buses[0].channelBuffers32 = in.pointers.get();
      buses[1].channelBuffers32 = out.pointers.get();
    }
    data.numInputs = (layout & 6) == 6 ? 0 : 1;
    data.numOutputs = (layout & 24) == 24 ? 0 : 1;
    data.inputs = (layout & 32) && !usual ? nullptr : &buses[0];
    data.outputs = (layout & 64) && !usual ? nullptr : &buses[1];
    // Must be read before the call, since in-place processing overwrites the input.
    const bool finiteIn = AllFinite(in, 2, frames);

    const vst3::tresult result = CountedProcess(data);

    const bool stereo = data.numInputs == 1 && data.numOutputs == 1 && data.inputs && data.outputs && inChannels >= 2 &&
                        outChannels >= 2 && in.pointers[0] && in.pointers[1] && out.pointers[0] && out.pointers[1];
    // The finite promise is tested only for a block the plug-in accepted with two real channels
    // each way, in the sample size it was set up for.
    const bool processed =
        result == vst3::kResultOk && stereo && frames > 0 && mSetUp && data.symbolicSampleSize == mSampleSize;
    // A block with NaN or infinity is not judged itself, but a later finite one is, so bad audio
    // must not linger in the filters.
    if (processed && finiteIn) {
      FUZZ_CHECK(AllFinite(inPlace ? in : out, 2, frames));
    }
  }

  FuzzInput& mInput;
  fuzz::FuzzPlugin& mPlug;
  // Matches the 32-bit set-up that Reset has just made.
  vst3::int32 mSampleSize = vst3::kSample32;
  bool mSetUp = true;
  long mFramesLeft = kFrameBudget;
};

}  // namespace

// libFuzzer calls this once before the first input, so the counter is in place when CountedProcess
// first opens a scope.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testsupport::AllocationCounter::Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Sequence keeps a reference to this object, so it has to outlive the run.
  FuzzInput input(data, size);
  Sequence(input).Run();
  return 0;
}
