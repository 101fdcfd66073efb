/*
 * Renders one input through the plug-in into one output, with an optional picture, report, state
 * and preset beside it. Run settles and checks the output path, calibrates the meter on one
 * instance, then streams the audio through another. RenderBlocks hands each block's input and
 * output to the level summary, which is given the envelope track only when a picture is wanted.
 * The side files come after the render because they need its results, and the sink is committed
 * last. Errors travel as exceptions, so leaving early skips the commit.
 */
#include "tools/render/RenderJob.h"

#include "tools/render/BlockBuffers.h"
#include "tools/render/DemoSignal.h"
#include "tools/render/EnvelopeTrack.h"
#include "tools/render/FilePaths.h"
#include "tools/render/Interrupt.h"
#include "tools/render/LevelSummary.h"
#include "tools/render/OutputFormat.h"
#include "tools/render/PluginInstance.h"
#include "tools/render/PresetFile.h"
#include "tools/render/RenderPlot.h"
#include "tools/render/RenderRecipe.h"
#include "tools/render/RenderReport.h"
#include "tools/render/ResponseProbe.h"
#include "tools/render/SoundFileSink.h"
#include "tools/render/SoundFileSource.h"
#include "tools/render/StateFile.h"
#include "tools/render/WholeFile.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <memory>
#include <stdexcept>
#include <utility>

namespace render {
namespace {

// A target for the frames per file read; RenderBlocks fits it to whole blocks.
constexpr int kChunkFrames = 16384;

// The second instance: it calibrates the meter before the render starts and,
// for a picture, measures the transfer curves on a thread of its own while
// the render runs.
class Measurement {
public:
  // Members are built in the order of their declaration: the plug-in is started before the probe
  // refers to it, and the calibration is done when the constructor returns. The block size is the
  // probe's window, not the one the render uses.
  Measurement(const RenderRecipe& recipe, int sampleRate)
      : mPlugin(recipe.Start(sampleRate, ResponseProbe::WindowFrames(sampleRate), recipe.Options().doublePrecision)),
        mProbe(*mPlugin, sampleRate, recipe.Options().doublePrecision),
        mCalibration(mProbe.Calibrate()) {}

  const MeterCalibration& Calibration() const { return mCalibration; }

  // Calibration has ended by now, so the new thread alone drives this instance. launch::async
  // forces a thread; the default policy could put the work off until get. Curves may be called
  // once, and only after this.
  void StartCurves() {
    mCurves = std::async(std::launch::async, [this] {
      std::array<std::vector<CurvePoint>, 2> curves;
      for (int c = 0; c < 2; ++c) curves[static_cast<std::size_t>(c)] = mProbe.MeasureCurve(c);
      return curves;
    });
  }

  // Waits for the curves; rethrows what stopped them.
  std::array<std::vector<CurvePoint>, 2> Curves() { return mCurves.get(); }

private:
  std::unique_ptr<PluginInstance> mPlugin;
  ResponseProbe mProbe;
  MeterCalibration mCalibration;
  // Declared last and so destroyed first: a future from std::async waits in its destructor for the
  // thread, which still uses mProbe and mPlugin. This protects them when the render throws before
  // Curves is called.
  std::future<std::array<std::vector<CurvePoint>, 2>> mCurves;
};

// A setting as a person would write it with --set: the plain value, four
// significant digits (a host's display text may truncate 6 to "5"), or the
// name of a switch's position.
std::string Setting(const ParameterValue& p) {
  if (p.isList) return p.title + " " + p.text;
  char value[32];
  // The g format drops trailing zeros: 6.0 gives "6" and 12.3456 gives "12.35".
  std::snprintf(value, sizeof value, "%.4g", p.plain);
  std::string text = p.title + " " + value;
  // A unit of "-" counts as none.
  if (!p.unit.empty() && p.unit != "-") text += " " + p.unit;
  return text;
}

std::string Subtitle(const PluginInstance& plugin, const std::vector<ParameterValue>& parameters, int sampleRate,
                     bool doublePrecision) {
  std::string text =
      plugin.Name() + ", " + std::to_string(sampleRate) + " Hz, " + (doublePrecision ? "64-bit" : "32-bit") + "; ";
  std::string changed;
  for (const ParameterValue& p : parameters) {
    if (p.isDefault) continue;
    if (!changed.empty()) changed += ", ";
    changed += Setting(p);
  }
  return text + (changed.empty() ? "default settings" : changed);
}

}  // namespace

RenderJob::RenderJob(const RenderRecipe& recipe, JobPaths paths) : mRecipe(recipe), mPaths(std::move(paths)) {}

// For a/song.flac without outDir, a WAV output is named a/song-fendle.wav. With outDir "out" it
// becomes out/song.wav, while a FLAC output stays out/song.flac. Only the container bits of the
// two formats are compared, so a change of encoding alone keeps the name.
std::string RenderJob::OutputPath(const std::string& input, const std::string& outDir, int inputFormat, int format) {
  const std::string extension = OutputFormat::ExtensionOf(format);
  if (outDir.empty()) {
    const std::string stem =
        input.empty() ? std::string("fendle-demo") : FilePaths::WithoutExtension(input) + "-fendle";
    return stem + "." + extension;
  }
  std::string name = input.empty() ? std::string("fendle-demo.") + extension : FilePaths::FileName(input);
  // A new container gets its own extension; the same one keeps the name.
  if (!input.empty() && (inputFormat & SF_FORMAT_TYPEMASK) != (format & SF_FORMAT_TYPEMASK)) {
    name = FilePaths::FileName(FilePaths::WithoutExtension(input)) + "." + extension;
  }
  return outDir + "/" + name;
}

void RenderJob::CheckPaths(const std::string& output) const {
  const RenderOptions& options = mRecipe.Options();
  const std::string& input = mPaths.input;
  if (FilePaths::IsDirectory(output)) throw std::runtime_error("output " + output + " is a folder");
  if (!input.empty() && FilePaths::SameFile(input, output)) {
    throw std::runtime_error("output " + output + " is the input; refusing to overwrite it");
  }
  for (const auto& [option, path] : {std::pair{"--state", &options.statePath}, {"--preset", &options.presetPath}}) {
    if (!path->empty() && FilePaths::SameFile(*path, output)) {
      throw std::runtime_error("output " + output + " is the " + option + " file; refusing to overwrite it");
    }
  }
  for (const std::string& path : mPaths.reserved) {
    // Equal spelling is a clash by itself, whatever SameFile finds.
    if (path == output || FilePaths::SameFile(path, output)) {
      throw std::runtime_error("output " + output + " would overwrite " + path);
    }
  }
  // The files written beside the audio may replace neither the audio files
  // nor each other.
  const std::pair<const char*, const std::string*> sideFiles[] = {{"--save-state", &mPaths.saveState},
                                                                  {"--save-preset", &mPaths.savePreset},
                                                                  {"--plot", &mPaths.plot},
                                                                  {"--report", &mPaths.report}};
  // A setting may be saved over the file it came from.
  auto isSource = [&](const std::string& path) {
    return (!options.statePath.empty() && FilePaths::SameFile(path, options.statePath)) ||
           (!options.presetPath.empty() && FilePaths::SameFile(path, options.presetPath));
  };
  for (std::size_t i = 0; i < std::size(sideFiles); ++i) {
    const auto& [option, path] = sideFiles[i];
    if (path->empty()) continue;
    // Indexes 0 and 1 are the saved state and preset, which may replace the --state or --preset
    // file. Indexes 2 and 3, the picture and the report, may not.
    bool clash = *path == output || FilePaths::SameFile(*path, output) ||
                 (!input.empty() && FilePaths::SameFile(*path, input)) || (i > 1 && isSource(*path));
    // Each pair is compared once, by its later member. An unset earlier path is empty and this one
    // is not, so it cannot match.
    for (std::size_t k = 0; k < i; ++k) clash = clash || *path == *sideFiles[k].second;
    if (clash)
      throw std::runtime_error(std::string(option) + " " + *path + " would overwrite the audio input or output");
  }
}

std::int64_t RenderJob::RenderBlocks(AudioSource& source, PluginInstance& plugin, SoundFileSink& sink,
                                     LevelSummary& levels, const Progress& progress) const {
  // Files are read and written in chunks of whole blocks, so that small
  // processing blocks do not turn into one system call each.
  const int block = mRecipe.Options().blockSize;
  const int channels = source.Channels();
  // At least one block, and only whole ones: a block size of 512 gives 32 blocks or 16384 frames,
  // 1000 gives 16 blocks or 16000 frames, and 20000 gives a single block of 20000.
  const int chunk = block * std::max(1, kChunkFrames / block);
  std::vector<double> interleavedIn(static_cast<std::size_t>(chunk) * channels);
  std::vector<double> interleavedOut(static_cast<std::size_t>(chunk) * 2);
  BlockBuffers buffers(block, mRecipe.Options().doublePrecision);

  std::int64_t done = 0;
  for (;;) {
    // Asked once per chunk, before anything more is read; the throw leaves the sink uncommitted.
    if (Interrupt::Requested()) throw std::runtime_error("interrupted; output not written");
    const auto read = static_cast<int>(source.Read(interleavedIn.data(), chunk));
    if (read == 0) {
      // An empty input still delivers the settings, so that --save-state has them.
      if (done == 0) plugin.Process(buffers.Inputs(), buffers.Outputs(), 0);
      break;
    }
    for (int offset = 0; offset < read; offset += block) {
      // The last block of a read may be short: 1300 frames at a block size of 512 go through as
      // 512, 512 and 276.
      const int n = std::min(block, read - offset);
      // The offset counts frames, so it is scaled by the source's channel count here and by two
      // for the stereo output below. The cast widens it before the multiplication.
      buffers.Deinterleave(interleavedIn.data() + static_cast<std::ptrdiff_t>(offset) * channels, channels, n);
      plugin.Process(buffers.Inputs(), buffers.Outputs(), n);
      buffers.CollectOutput(interleavedOut.data() + static_cast<std::ptrdiff_t>(offset) * 2, n);
      // The check comes before the chunk is written. done has not advanced yet, so done + offset
      // in the message is the first frame of the failing block, not the exact sample.
      if (!levels.Add(buffers.In(0), buffers.In(1), buffers.Out(0), buffers.Out(1), n)) {
        throw std::runtime_error("module produced a sample that is not a finite number near frame " +
                                 std::to_string(done + offset));
      }
    }
    sink.Write(interleavedOut.data(), read);
    done += read;
    if (progress) progress(done, source.Frames());
  }
  levels.Finish();
  return done;
}

std::vector<ParameterValue> RenderJob::ReadParameters(const PluginInstance& plugin) const {
  std::vector<ParameterValue> values;
  for (const ParameterDescription& p : plugin.Parameters()) {
    ParameterValue v;
    v.id = p.id;
    v.title = p.title;
    v.unit = p.units;
    const double normalized = plugin.NormalizedValue(p.id);
    v.plain = plugin.PlainValue(p.id);
    v.text = plugin.DisplayText(p.id, normalized);
    // A tolerance instead of equality, so that a tiny rounding difference does not list a
    // parameter as changed.
    v.isDefault = std::abs(normalized - p.defaultNormalized) < 1e-9;
    // VST 3 counts the steps between positions: 0 is continuous, 1 is a two-way switch, and 16,
    // the most taken as a list, means 17 positions. Without a display text the plain number is
    // shown instead.
    v.isList = p.stepCount > 0 && p.stepCount <= 16 && !v.text.empty();
    values.push_back(std::move(v));
  }
  return values;
}

std::unique_ptr<AudioSource> RenderJob::OpenSource(int& inputFormat) const {
  inputFormat = 0;
  if (mPaths.input.empty()) return std::make_unique<DemoSignal>();
  auto file = std::make_unique<SoundFileSource>(mPaths.input);
  inputFormat = file->Format();
  return file;
}

// Run must have filled the parameters and curves of the result, and the render must have filled
// levels and track, before this is called.
void RenderJob::WritePlot(const RenderResult& result, const PluginInstance& plugin, const LevelSummary& levels,
                          const EnvelopeTrack& track) const {
  PlotData plot;
  plot.title = result.input + " \u2192 " + result.output;
  plot.subtitle = Subtitle(plugin, result.parameters, result.sampleRate, mRecipe.Options().doublePrecision);
  plot.sampleRate = result.sampleRate;
  plot.frames = result.frames;
  plot.windows = track.Buckets();
  plot.meteredFromSeconds = levels.MeteredFromSeconds();
  for (int c = 0; c < 2; ++c) plot.reduction[c] = levels.Reduction(c);
  plot.curves = result.curves;
  RenderPlot::Write(mPaths.plot, plot);
}

RenderResult RenderJob::Run(const Progress& progress) {
  const auto started = std::chrono::steady_clock::now();
  const RenderOptions& options = mRecipe.Options();
  int inputFormat = 0;
  const std::unique_ptr<AudioSource> source = OpenSource(inputFormat);
  const int rate = source->SampleRate();
  // Chosen before the output path is known, because a derived name takes its extension from this
  // format.
  const SF_INFO format = OutputFormat::Choose(inputFormat, rate, mPaths.output, options.container, options.encoding);
  RenderResult result;
  result.input = mPaths.input.empty() ? "demo" : mPaths.input;
  result.output =
      mPaths.output.empty() ? OutputPath(mPaths.input, mPaths.outDir, inputFormat, format.format) : mPaths.output;
  // An explicit plot path wins. Otherwise out/a.wav with plotBeside "png" gives out/a.png. This
  // has to precede CheckPaths and the decision to start the curves, as both look at mPaths.plot.
  if (mPaths.plot.empty() && !mPaths.plotBeside.empty()) {
    mPaths.plot = FilePaths::WithoutExtension(result.output) + "." + mPaths.plotBeside;
  }
  result.plot = mPaths.plot;
  result.sampleRate = rate;
  CheckPaths(result.output);

  Measurement measurement(mRecipe, rate);
  if (!mPaths.plot.empty()) measurement.StartCurves();
  const auto plugin = mRecipe.Start(rate, options.blockSize, options.doublePrecision);
  EnvelopeTrack track;
  LevelSummary levels(rate, measurement.Calibration(), mPaths.plot.empty() ? nullptr : &track);
  SoundFileSink sink(result.output, format);
  result.frames = RenderBlocks(*source, *plugin, sink, levels, progress);
  plugin->Stop();
  result.parameters = ReadParameters(*plugin);
  result.levels = levels;
  // Without a picture no thread was started, and calling get on an empty future is undefined.
  if (!mPaths.plot.empty()) result.curves = measurement.Curves();

  // Everything beside the audio goes first: any of them failing fails the
  // run before the audio output replaces anything.
  if (!mPaths.saveState.empty()) StateFile::Write(mPaths.saveState, plugin->SaveState());
  if (!mPaths.savePreset.empty()) {
    PresetFile::Write(mPaths.savePreset, plugin->Identity(), plugin->SaveState(), options.presetName);
  }
  if (!mPaths.plot.empty()) WritePlot(result, *plugin, levels, track);
  // Taken before the report is composed, since the report receives the result; the time therefore
  // leaves out writing the report and the commit.
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!mPaths.report.empty()) WholeFile::Replace(mPaths.report, RenderReport::Single(result, mRecipe), "report");
  sink.Commit();
  return result;
}

}  // namespace render
