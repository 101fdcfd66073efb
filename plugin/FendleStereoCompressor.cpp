#include "plugin/FendleStereoCompressor.h"

#include "graphics/IControl.h"
#include "graphics/IGraphics.h"
#include "plugin/CompressorEditor.h"
#include "plugin/DeepestReduction.h"
#include "plugin/PluginIdentity.h"
#include "plugin/resources/PluginImages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <mutex>

namespace {

IPlugConfig CompressorConfig() {
  return IPlugConfig{PluginIdentity::kNumParams,   PluginIdentity::kChannelIO,   PluginIdentity::kNumPresets,
                     PluginIdentity::kEffectName,  PluginIdentity::kProductName, PluginIdentity::kVendorName,
                     PluginIdentity::kVersion,     PluginIdentity::kUniqueId,    PluginIdentity::kManufacturerId,
                     PluginIdentity::kLatency,     PluginIdentity::kDoesMidi,    PluginIdentity::kHasSideChain,
                     PluginIdentity::kIsInstrument};
}

struct ContinuousParam {
  const char* name;
  double defaultValue;
  double min;
  double max;
  double step;
  const char* unit;
  double curveExponent;
};

// Parameters 4 to 16. The squared curve gives the lower part of each range
// (short times, low thresholds, little make-up) most of a knob's travel.
// One parameter a row.
// clang-format off
constexpr ContinuousParam kContinuousParams[] = {
    {"Attack ch1", 10.0, 1.0, 100.0, 0.1, "ms", 2.0},
    {"Release ch1", 10.0, 1.0, 100.0, 0.1, "ms", 2.0},
    {"Threshold ch1", 0.0, -40.0, 0.0, 0.1, "dB", 2.0},
    {"Ratio ch1", 2.0, 1.0, 100.0, 1.0, "-", 2.0},
    {"Softness ch1", -2.0, -4.0, 0.0, 0.1, "-", 2.0},
    {"Makeup Gain ch1", 0.0, 0.0, 40.0, 0.1, "-", 2.0},
    {"Attack ch2", 10.0, 1.0, 100.0, 0.1, "ms", 2.0},
    {"Release ch2", 10.0, 1.0, 100.0, 0.1, "ms", 2.0},
    {"Threshold ch2", 0.0, -40.0, 0.0, 0.1, "dB", 2.0},
    {"Ratio ch2", 2.0, 1.0, 100.0, 1.0, "-", 2.0},
    {"Softness ch2", -2.0, -4.0, 0.0, 0.1, "-", 2.0},
    {"Makeup Gain ch2", 0.0, 0.0, 40.0, 0.1, "-", 2.0},
    {"Dry/Wet", 1.0, 0.0, 1.0, 0.01, "-", 1.0},
};
// clang-format on

static_assert(FendleStereoCompressor::kEnableChannel2 + 1 == FendleStereoCompressor::kAttack1,
              "the four switches come first, the rows of the table after them");
static_assert(static_cast<int>(std::size(kContinuousParams)) ==
                  FendleStereoCompressor::kNumParams - FendleStereoCompressor::kAttack1,
              "one row for each parameter from Attack ch1 to the last");
static_assert(PluginIdentity::kNumParams == FendleStereoCompressor::kNumParams,
              "the framework is given as many parameters as the table declares");

// The module's images, for as long as the module is loaded: editors read the
// artwork of other scales from them whenever their scale changes. Every
// instance of a module is handed the same module handle.
const PluginImages& ModuleImages(void* moduleHandle) {
  static const PluginImages images(moduleHandle);
  return images;
}

}  // namespace

FendleStereoCompressor::FendleStereoCompressor(const IPlugInstanceInfo& info)
    : PluginAdapter(info, CompressorConfig()),
      input1(nullptr, 1, 0, false),
      input2(nullptr, 1, 0, false),
      msMatrix(),
      msScale(2),
      power1(1),
      power2(1),
      linkedPower(),
      smoother1(1),
      smoother2(1),
      curve1(1),
      curve2(1),
      gainApply(2),
      makeup1(1),
      makeup2(1),
      lrMatrix(),
      lrScale(2),
      dryWet(2),
      output1(nullptr, 1, 0, false),
      output2(nullptr, 1, 0, false),
      sink() {
  DeclareParameters();
  DeclareReductionMeters();
  PluginMeter* const reductions[kNumMeters] = {MeterAt(kReduction1), MeterAt(kReduction2)};
  mGraphics = CompressorEditor::Build(*this, ModuleImages(info.moduleHandle), reductions, channel2Controls);
  AttachEditor(mGraphics);
  StoreDefaultPreset("-");
  // Encoder and decoder add and subtract without scaling: √0.5 on both sides
  // makes the pair orthonormal, so untouched middle and side decode exactly.
  msScale.set_volume(std::sqrt(0.5));
  lrScale.set_volume(std::sqrt(0.5));
  // On silence the smoothers settle to unity gain. Starting them there, and
  // not at the library's 0, keeps every render and every reset at a new rate
  // from fading in; the detectors still start from silence.
  smoother1.set_initial_output_history(1.0);
  smoother2.set_initial_output_history(1.0);
  sink.add_filter(&output1);
  sink.add_filter(&output2);
  MakeInitialConnections();
  ResetProcessing();
}

FendleStereoCompressor::~FendleStereoCompressor() = default;

void FendleStereoCompressor::DeclareParameters() {
  ParamAt(kMiddleSide)->DeclareSwitch("Middle/Side processing", false);
  ParamAt(kLinkChannels)->DeclareSwitch("Link channels", false);
  ParamAt(kEnableChannel1)->DeclareSwitch("Enable Channel 1", true);
  ParamAt(kEnableChannel2)->DeclareSwitch("Enable Channel 2", true);
  int index = kAttack1;
  for (const ContinuousParam& p : kContinuousParams) {
    PluginParam* param = ParamAt(index++);
    param->DeclareContinuous(p.name, p.defaultValue, p.min, p.max, p.step, p.unit);
    param->SetCurveExponent(p.curveExponent);
  }
}

void FendleStereoCompressor::DeclareReductionMeters() {
  DeclareMeters(kNumMeters);
  MeterAt(kReduction1)->Declare("Gain reduction ch1", "dB", 0.0, CompressorMeter::kMaxReductionDb);
  MeterAt(kReduction2)->Declare("Gain reduction ch2", "dB", 0.0, CompressorMeter::kMaxReductionDb);
}

// The graph of the default switches: left/right, unlinked, both channels
// enabled. Encoder, decoder and the power sum are wired too, unreachable
// until a switch selects them.
void FendleStereoCompressor::MakeInitialConnections() {
  power1.connect_input(0, &input1, 0);
  curve1.connect_input(0, &power1, 0);
  smoother1.connect_input(0, &curve1, 0);
  gainApply.connect_input(0, &smoother1, 0);
  gainApply.connect_input(1, &input1, 0);
  makeup1.connect_input(0, &gainApply, 0);
  dryWet.connect_input(0, &makeup1, 0);
  dryWet.connect_input(1, &input1, 0);
  output1.connect_input(0, &dryWet, 0);
  power2.connect_input(0, &input2, 0);
  curve2.connect_input(0, &power2, 0);
  smoother2.connect_input(0, &curve2, 0);
  gainApply.connect_input(2, &smoother2, 0);
  gainApply.connect_input(3, &input2, 0);
  makeup2.connect_input(0, &gainApply, 1);
  dryWet.connect_input(2, &makeup2, 0);
  dryWet.connect_input(3, &input2, 0);
  output2.connect_input(0, &dryWet, 1);
  msMatrix.connect_input(0, &input1, 0);
  msMatrix.connect_input(1, &input2, 0);
  msScale.connect_input(0, &msMatrix, 0);
  msScale.connect_input(1, &msMatrix, 1);
  lrMatrix.connect_input(0, &makeup1, 0);
  lrMatrix.connect_input(1, &makeup2, 0);
  lrScale.connect_input(0, &lrMatrix, 0);
  lrScale.connect_input(1, &lrMatrix, 1);
  linkedPower.connect_input(0, &power1, 0);
  linkedPower.connect_input(1, &power2, 0);
}

void FendleStereoCompressor::ResetProcessing() {
  std::scoped_lock lock(Mutex());
  const double fs = SampleRate();
  const int rate = static_cast<int>(fs);
  if (rate != sink.get_input_rate()) {
    RerateFilters(rate);
    SetTimeFactors(fs);
  }
  ReserveBlocks(PieceSize());
}

// Every filter, reachable in the current wiring or not, gets its buffers for
// the longest piece here, on the set-up thread: no block on the audio thread
// allocates, neither the first after a set-up nor the first after a switch
// reaches a filter. A same-rate set-up keeps every buffer and history.
void FendleStereoCompressor::ReserveBlocks(int maxFrames) {
  Fendle::TypedBaseFilter<double>* const filters[] = {
      &input1,    &input2, &output1, &output2, &msMatrix,  &msScale, &lrMatrix, &lrScale,   &linkedPower, &power1,
      &smoother1, &curve1, &makeup1, &power2,  &smoother2, &curve2,  &makeup2,  &gainApply, &dryWet};
  for (Fendle::TypedBaseFilter<double>* filter : filters) {
    filter->reserve_block_size(maxFrames);
  }
}

void FendleStereoCompressor::RerateFilters(int rate) {
  Fendle::BaseFilter* const filters[] = {&input1,    &input2,      &output1, &output2,   &msMatrix, &msScale, &lrMatrix,
                                         &lrScale,   &linkedPower, &power1,  &smoother1, &curve1,   &makeup1, &power2,
                                         &smoother2, &curve2,      &makeup2, &gainApply, &dryWet,   &sink};
  for (Fendle::BaseFilter* filter : filters) {
    filter->set_input_rate(rate);
    filter->set_output_rate(rate);
  }
}

// The detector memory is exp(-1000 * fs), not exp(-1000 / fs): it is 0 for
// every real rate, so the detectors deliver the plain square of the input.
// Stored projects sound the way they do because of it.
void FendleStereoCompressor::SetTimeFactors(double fs) {
  const double detectorMemory = std::exp(-1000.0 * fs);
  power1.set_memory(detectorMemory);
  // The smoother runs on the gain, which falls when the audio rises: the
  // user's attack is the smoother's release and vice versa.
  smoother1.set_release(TimeFactor(Value(kAttack1)));
  smoother1.set_attack(TimeFactor(Value(kRelease1)));
  power2.set_memory(detectorMemory);
  smoother2.set_release(TimeFactor(Value(kAttack2)));
  smoother2.set_attack(TimeFactor(Value(kRelease2)));
}

// The adapters hand over pieces of at most PieceSize() frames, for which the
// buffers are sized; a longer call (from a caller of our own) goes through
// in pieces too rather than grow them. Before any set-up there is no piece
// size, and a call is one pass, its buffers growing to fit. The graph gives
// the same samples in pieces of any length.
void FendleStereoCompressor::ProcessDoubles(double** inputs, double** outputs, int nFrames) {
  const std::int64_t piece = PieceSize();
  const std::int64_t total = nFrames;
  const std::int64_t step = piece > 0 && total > piece ? piece : total;
  std::int64_t offset = 0;
  double deepest[kNumMeters] = {0.0, 0.0};
  do {
    const std::int64_t frames = std::min(step, total - offset);
    input1.set_pointer(inputs[0] + offset, frames);
    output1.set_pointer(outputs[0] + offset, frames);
    input2.set_pointer(inputs[1] + offset, frames);
    output2.set_pointer(outputs[1] + offset, frames);
    sink.run(frames);
    TakeReductions(frames, deepest);
    offset += step;
  } while (offset < total);
  // One value for the whole call, whatever the pieces.
  MeterAt(kReduction1)->Publish(deepest[kReduction1]);
  MeterAt(kReduction2)->Publish(deepest[kReduction2]);
}

// What each compressor's gain did to its channel in the piece just run, kept
// if deeper than before. A disabled channel's gain is applied to nothing, and
// its smoother may not have run; linked, channel 1's smoother is the gain of
// both.
void FendleStereoCompressor::TakeReductions(std::int64_t frames, double (&deepest)[kNumMeters]) const {
  const Fendle::AttackReleaseFilter<double>& gain2 = IsOn(kLinkChannels) ? smoother1 : smoother2;
  if (IsOn(kEnableChannel1)) {
    deepest[kReduction1] = std::max(deepest[kReduction1], DeepestReductionDb(smoother1.get_output(0), frames));
  }
  if (IsOn(kEnableChannel2)) {
    deepest[kReduction2] = std::max(deepest[kReduction2], DeepestReductionDb(gain2.get_output(0), frames));
  }
}

bool FendleStereoCompressor::IsOn(int switchIndex) const { return Value(switchIndex) >= 0.5; }

double FendleStereoCompressor::Value(int index) const { return ParamAt(index)->PlainValue(); }

double FendleStereoCompressor::TimeFactor(double milliseconds) const {
  return std::exp(-1.0 / (milliseconds * 0.001 * SampleRate()));
}

void FendleStereoCompressor::ParamChanged(int index) {
  std::scoped_lock lock(Mutex());
  const double v = static_cast<unsigned>(index) < kNumParams ? Value(index) : 0.0;
  switch (index) {
    case kMiddleSide: ApplyMiddleSide(); break;
    case kLinkChannels: ApplyLink(); break;
    case kEnableChannel1: ApplyEnableChannel1(); break;
    case kEnableChannel2: ApplyEnableChannel2(); break;
    case kAttack1: smoother1.set_release(TimeFactor(v)); break;
    case kRelease1: smoother1.set_attack(TimeFactor(v)); break;
    // The detectors deliver power, so decibels convert with 10^(dB/10).
    case kThreshold1: curve1.set_threshold(std::pow(10.0, v / 10.0)); break;
    case kRatio1: curve1.set_ratio(v); break;
    case kSoftness1: curve1.set_softness(std::pow(10.0, v)); break;
    case kMakeup1:
      makeup1.set_volume_db(v);
      if (IsOn(kLinkChannels)) {
        makeup2.set_volume_db(v);
      }
      break;
    case kAttack2: smoother2.set_release(TimeFactor(v)); break;
    case kRelease2: smoother2.set_attack(TimeFactor(v)); break;
    case kThreshold2: curve2.set_threshold(std::pow(10.0, v / 10.0)); break;
    case kRatio2: curve2.set_ratio(v); break;
    case kSoftness2: curve2.set_softness(std::pow(10.0, v)); break;
    case kMakeup2:
      // While linked, channel 2's make-up follows channel 1's.
      if (!IsOn(kLinkChannels)) {
        makeup2.set_volume_db(v);
      }
      break;
    case kDryWet: dryWet.set_dry_wet(v); break;
    default: break;
  }
}

void FendleStereoCompressor::ApplyMiddleSide() {
  if (IsOn(kMiddleSide)) {
    power1.connect_input(0, &msScale, 0);
    power2.connect_input(0, &msScale, 1);
    dryWet.connect_input(0, &lrScale, 0);
    dryWet.connect_input(2, &lrScale, 1);
    gainApply.connect_input(1, &msScale, 0);
    gainApply.connect_input(3, &msScale, 1);
    if (IsOn(kEnableChannel1)) {
      lrMatrix.connect_input(0, &makeup1, 0);
    } else {
      lrMatrix.connect_input(0, &msScale, 0);
    }
    if (IsOn(kEnableChannel2)) {
      lrMatrix.connect_input(1, &makeup2, 0);
    } else {
      lrMatrix.connect_input(1, &msScale, 1);
    }
  } else {
    power1.connect_input(0, &input1, 0);
    power2.connect_input(0, &input2, 0);
    gainApply.connect_input(1, &input1, 0);
    gainApply.connect_input(3, &input2, 0);
    if (IsOn(kEnableChannel1)) {
      dryWet.connect_input(0, &makeup1, 0);
    } else {
      dryWet.connect_input(0, &input1, 0);
    }
    if (IsOn(kEnableChannel2)) {
      dryWet.connect_input(2, &makeup2, 0);
    } else {
      dryWet.connect_input(2, &input2, 0);
    }
  }
}

void FendleStereoCompressor::ApplyLink() {
  const bool linked = IsOn(kLinkChannels);
  if (linked) {
    curve1.connect_input(0, &linkedPower, 0);
    gainApply.connect_input(2, &smoother1, 0);
    makeup2.set_volume_db(Value(kMakeup1));
  } else {
    curve1.connect_input(0, &power1, 0);
    gainApply.connect_input(2, &smoother2, 0);
    makeup2.set_volume_db(Value(kMakeup2));
  }
  for (IControl* control : channel2Controls) {
    if (control) {
      control->SetGrayed(linked);
    }
  }
}

void FendleStereoCompressor::ApplyEnableChannel1() {
  const bool middleSide = IsOn(kMiddleSide);
  if (IsOn(kEnableChannel1)) {
    lrMatrix.connect_input(0, &makeup1, 0);
    if (middleSide) {
      dryWet.connect_input(0, &lrScale, 0);
    } else {
      dryWet.connect_input(0, &makeup1, 0);
    }
  } else {
    lrMatrix.connect_input(0, &msScale, 0);
    if (middleSide) {
      dryWet.connect_input(0, &lrScale, 0);
    } else {
      dryWet.connect_input(0, &input1, 0);
    }
  }
}

void FendleStereoCompressor::ApplyEnableChannel2() {
  const bool middleSide = IsOn(kMiddleSide);
  if (IsOn(kEnableChannel2)) {
    lrMatrix.connect_input(1, &makeup2, 0);
    if (middleSide) {
      dryWet.connect_input(2, &lrScale, 1);
    } else {
      dryWet.connect_input(2, &makeup2, 0);
    }
  } else {
    lrMatrix.connect_input(1, &msScale, 1);
    if (middleSide) {
      dryWet.connect_input(2, &lrScale, 1);
    } else {
      dryWet.connect_input(2, &input2, 0);
    }
  }
}
