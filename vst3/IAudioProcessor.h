/*
 * Declares the records and interfaces through which a host prepares a processor and hands it
 * blocks of audio. A ProcessSetup goes in through setupProcessing; process then receives a
 * ProcessData that points to the bus buffers, parameter changes, events and transport of one
 * block. Host and plug-in are built separately, so the order of fields and of virtual methods is
 * the contract between them. The asserts at the end stop a build whose record layout differs, with
 * separate ProcessData numbers for 32-bit Windows.
 */
#pragma once
#include "vst3/FUnknown.h"
#include "vst3/IEventList.h"
#include "vst3/IParameterChanges.h"

#include <cstddef>

namespace vst3 {

namespace SpeakerArr {
// Each speaker is one bit and an arrangement is the set of its speakers, so stereo is 1 | 2 = 3
// and the number of set bits is the channel count. Mono has a bit of its own and is not the left
// speaker alone.
inline constexpr Speaker kSpeakerL = 1 << 0;
inline constexpr Speaker kSpeakerR = 1 << 1;
inline constexpr Speaker kSpeakerM = 1 << 19;
inline constexpr SpeakerArrangement kEmpty = 0;
inline constexpr SpeakerArrangement kMono = kSpeakerM;
inline constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
}  // namespace SpeakerArr

enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };
enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };

inline constexpr uint32 kNoTail = 0;
// The largest uint32 is reserved as a marker and is not a length in samples, so adding to it would
// wrap.
inline constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

// The three int32 fields end at byte 12; four bytes of padding then put sampleRate at 16.
struct ProcessSetup {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};

struct AudioBusBuffers {
  int32 numChannels;
  uint64 silenceFlags;  // bit n set: channel n is all zero
  // symbolicSampleSize of the ProcessData tells which member is valid. Both are pointers to an
  // array of numChannels channel pointers, so the record's size is the same either way.
  union {
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};

struct Chord {
  uint8 keyNote;
  uint8 rootNote;
  int16 chordMask;
};

struct FrameRate {
  uint32 framesPerSecond;
  uint32 flags;
};

// Transport and tempo of the block; a plug-in may ignore it.
struct ProcessContext {
  // The Valid bits say which fields below hold a value; check the bit before reading the field. A
  // state of 0x402 is kPlaying (2) with kTempoValid (0x400): tempo may be read, but the bar
  // position may not.
  enum StatesAndFlags : uint32 {
    kPlaying = 1 << 1,
    kCycleActive = 1 << 2,
    kRecording = 1 << 3,
    kSystemTimeValid = 1 << 8,
    kProjectTimeMusicValid = 1 << 9,
    kTempoValid = 1 << 10,
    kBarPositionValid = 1 << 11,
    kCycleValid = 1 << 12,
    kTimeSigValid = 1 << 13,
    kSmpteValid = 1 << 14,
    kClockValid = 1 << 15,
    kContTimeValid = 1 << 17,
    kChordValid = 1 << 18,
  };

  uint32 state;
  double sampleRate;
  TSamples projectTimeSamples;
  int64 systemTime;
  TSamples continousTimeSamples;
  double projectTimeMusic;
  double barPositionMusic;
  double cycleStartMusic;
  double cycleEndMusic;
  double tempo;
  int32 timeSigNumerator;
  int32 timeSigDenominator;
  Chord chord;
  int32 smpteOffsetSubframes;
  FrameRate frameRate;
  int32 samplesToNextClock;
};

// One block's work. inputs and outputs point to arrays of numInputs and numOutputs buses, and the
// channel buffers hold numSamples samples. VST3 hosts may send a block of 0 samples just to
// deliver parameter changes, and may leave the optional lists and the context null.
struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 numSamples;
  int32 numInputs;  // audio input buses
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};

// Out-parameters that the interface documents as references are declared as
// pointers: the binary is the same, and a faulty host's null can be tested.
class IAudioProcessor : public FUnknown {
public:
  // The arrays hold numIns and numOuts arrangements, one per bus. Methods may not be reordered or
  // inserted here, since callers find them by their slot.
  virtual tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                                int32 numOuts) = 0;
  virtual tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* arr) = 0;
  virtual tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 PLUGIN_API getLatencySamples() = 0;
  // Comes before processing starts, so that buffers can be allocated here for maxSamplesPerBlock
  // and not inside process.
  virtual tresult PLUGIN_API setupProcessing(ProcessSetup* setup) = 0;
  virtual tresult PLUGIN_API setProcessing(TBool state) = 0;
  virtual tresult PLUGIN_API process(ProcessData* data) = 0;
  virtual uint32 PLUGIN_API getTailSamples() = 0;

  static constexpr Uid iid = makeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

protected:
  ~IAudioProcessor() = default;
};

// A separate interface, found through queryInterface, so that IAudioProcessor's own slots stay
// unchanged. The answer is a bit mask of the context fields the plug-in wants.
class IProcessContextRequirements : public FUnknown {
public:
  virtual uint32 PLUGIN_API getProcessContextRequirements() = 0;

  static constexpr Uid iid = makeUid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);

protected:
  ~IProcessContextRequirements() = default;
};

class IAudioPresentationLatency : public FUnknown {
public:
  virtual tresult PLUGIN_API setAudioPresentationLatencySamples(BusDirection dir, int32 busIndex,
                                                                uint32 latencyInSamples) = 0;

  static constexpr Uid iid = makeUid(0x309ECE78, 0xEB7D4FAE, 0x8B2225D9, 0x09FD08B6);

protected:
  ~IAudioPresentationLatency() = default;
};

static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8);
static_assert(offsetof(ProcessSetup, maxSamplesPerBlock) == 8 && offsetof(ProcessSetup, sampleRate) == 16);

static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8);
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16);

// samplesToNextClock ends at byte 108; the doubles' alignment of 8 rounds the size up to 112.
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8);
static_assert(offsetof(ProcessContext, sampleRate) == 8 && offsetof(ProcessContext, tempo) == 72);
static_assert(offsetof(ProcessContext, timeSigNumerator) == 80 && offsetof(ProcessContext, chord) == 88);
static_assert(offsetof(ProcessContext, smpteOffsetSubframes) == 92 && offsetof(ProcessContext, frameRate) == 96);
static_assert(offsetof(ProcessContext, samplesToNextClock) == 104);

#if FENDLE_VST3_W32
// Five int32 fields take 20 bytes and seven 4-byte pointers 28, which makes 48 without padding.
static_assert(sizeof(ProcessData) == 48 && alignof(ProcessData) == 4);
static_assert(offsetof(ProcessData, inputs) == 20 && offsetof(ProcessData, outputs) == 24);
static_assert(offsetof(ProcessData, inputParameterChanges) == 28 && offsetof(ProcessData, processContext) == 44);
#else
// With 8-byte pointers the 20 bytes are padded to 24, and seven pointers add 56, which makes 80.
static_assert(sizeof(ProcessData) == 80 && alignof(ProcessData) == 8);
static_assert(offsetof(ProcessData, inputs) == 24 && offsetof(ProcessData, outputs) == 32);
static_assert(offsetof(ProcessData, inputParameterChanges) == 40 && offsetof(ProcessData, processContext) == 72);
#endif
static_assert(offsetof(ProcessData, numOutputs) == 16);

}  // namespace vst3
