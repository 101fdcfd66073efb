#include "tools/render/Renderer.h"

#include "tools/render/DemoSignal.h"
#include "tools/render/FilePaths.h"
#include "tools/render/Interrupt.h"
#include "tools/render/LevelSummary.h"
#include "tools/render/OutputFormat.h"
#include "tools/render/ParameterSetting.h"
#include "tools/render/PluginInstance.h"
#include "tools/render/ProgressBar.h"
#include "tools/render/SoundFileSink.h"
#include "tools/render/SoundFileSource.h"
#include "tools/render/StateFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace render {
namespace {

constexpr int kChunkFrames = 16384;

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string PadRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string DefaultOutputPath(const RenderOptions& options, int format) {
  std::string path = options.inputPath.empty() ? std::string("fendle-demo")
                                               : FilePaths::WithoutExtension(options.inputPath) + "-fendle";
  path += '.';
  path += OutputFormat::ExtensionOf(format);
  return path;
}

// The channel buffers of one block in the sample size the module processes.
class BlockBuffers {
public:
  BlockBuffers(int frames, bool doublePrecision)
      : doublePrecision_(doublePrecision), size_(static_cast<std::size_t>(frames)) {
    for (auto& channel : in_) channel.resize(size_);
    for (auto& channel : out_) channel.resize(size_);
    if (!doublePrecision) {
      for (auto& channel : in32_) channel.resize(size_);
      for (auto& channel : out32_) channel.resize(size_);
    }
    for (int c = 0; c < 2; ++c) {
      inPointers_[c] = doublePrecision ? static_cast<void*>(in_[c].data()) : in32_[c].data();
      outPointers_[c] = doublePrecision ? static_cast<void*>(out_[c].data()) : out32_[c].data();
    }
  }

  void Deinterleave(const double* interleaved, int channels, int n) {
    if (channels == 2) {
      for (int i = 0; i < n; ++i) {
        in_[0][i] = interleaved[2 * i];
        in_[1][i] = interleaved[2 * i + 1];
      }
    } else {
      std::copy_n(interleaved, n, in_[0].data());
      std::copy_n(interleaved, n, in_[1].data());
    }
    if (!doublePrecision_) {
      for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < n; ++i) in32_[c][i] = static_cast<float>(in_[c][i]);
      }
    }
  }

  // Widens 32-bit output and interleaves.
  void CollectOutput(double* interleaved, int n) {
    if (!doublePrecision_) {
      for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < n; ++i) out_[c][i] = out32_[c][i];
      }
    }
    for (int i = 0; i < n; ++i) {
      interleaved[2 * i] = out_[0][i];
      interleaved[2 * i + 1] = out_[1][i];
    }
  }

  void* const* Inputs() const { return inPointers_; }
  void* const* Outputs() const { return outPointers_; }
  const double* In(int c) const { return in_[c].data(); }
  const double* Out(int c) const { return out_[c].data(); }

private:
  bool doublePrecision_;
  std::size_t size_;
  std::vector<double> in_[2];
  std::vector<double> out_[2];
  std::vector<float> in32_[2];
  std::vector<float> out32_[2];
  void* inPointers_[2] = {};
  void* outPointers_[2] = {};
};

}  // namespace

Renderer::Renderer(RenderOptions options) : options_(std::move(options)) {}

void Renderer::Run(std::ostream& out) {
  if (options_.listParams) {
    const PluginInstance plugin(options_.modulePath);
    ListParameters(plugin, out);
    return;
  }
  Render(out);
}

void Renderer::ListParameters(const PluginInstance& plugin, std::ostream& out) const {
  struct Row {
    std::string id, title, unit, range, def;
  };
  std::vector<Row> rows{{"ID", "Title", "Unit", "Range", "Default"}};
  for (const auto& p : plugin.Parameters()) {
    Row row{std::to_string(p.id), p.title, p.units, "", ""};
    if (p.stepCount > 0 && p.stepCount <= 16 && !plugin.DisplayText(p.id, 0.0).empty()) {
      for (int k = 0; k <= p.stepCount; ++k) {
        if (k > 0) row.range += " | ";
        row.range += plugin.DisplayText(p.id, static_cast<double>(k) / p.stepCount);
      }
    } else {
      row.range = Number(p.minPlain) + " to " + Number(p.maxPlain);
    }
    row.def = plugin.DisplayText(p.id, p.defaultNormalized);
    if (row.def.empty()) row.def = Number(p.defaultNormalized);
    rows.push_back(std::move(row));
  }
  std::size_t widths[4] = {};
  for (const Row& row : rows) {
    widths[0] = std::max(widths[0], row.id.size());
    widths[1] = std::max(widths[1], row.title.size());
    widths[2] = std::max(widths[2], row.unit.size());
    widths[3] = std::max(widths[3], row.range.size());
  }
  for (const Row& row : rows) {
    out << PadRight(row.id, widths[0] + 2) << PadRight(row.title, widths[1] + 2) << PadRight(row.unit, widths[2] + 2)
        << PadRight(row.range, widths[3] + 2) << row.def << '\n';
  }
}

void Renderer::CheckOutputPaths(const std::string& outputPath) const {
  if (FilePaths::IsDirectory(outputPath)) throw std::runtime_error("output " + outputPath + " is a folder");
  if (!options_.inputPath.empty() && FilePaths::SameFile(options_.inputPath, outputPath)) {
    throw std::runtime_error("output " + outputPath + " is the input; refusing to overwrite it");
  }
  if (!options_.statePath.empty() && FilePaths::SameFile(options_.statePath, outputPath)) {
    throw std::runtime_error("output " + outputPath + " is the --state file; refusing to overwrite it");
  }
  const std::string& state = options_.saveStatePath;
  if (!state.empty() && (state == outputPath || FilePaths::SameFile(state, outputPath) ||
                         (!options_.inputPath.empty() && FilePaths::SameFile(state, options_.inputPath)))) {
    throw std::runtime_error("--save-state " + state + " would overwrite the audio input or output");
  }
}

std::int64_t Renderer::RenderBlocks(AudioSource& source, PluginInstance& plugin, SoundFileSink& sink,
                                    LevelSummary& levels) const {
  const int block = options_.blockSize;
  // Files are read and written in chunks of whole blocks, so that small
  // processing blocks do not turn into one system call each.
  const int channels = source.Channels();
  const int chunk = block * std::max(1, kChunkFrames / block);
  std::vector<double> interleavedIn(static_cast<std::size_t>(chunk) * channels);
  std::vector<double> interleavedOut(static_cast<std::size_t>(chunk) * 2);
  BlockBuffers buffers(block, options_.doublePrecision);
  ProgressBar progress(source.Frames());

  std::int64_t done = 0;
  for (;;) {
    if (Interrupt::Requested()) throw std::runtime_error("interrupted; output not written");
    const auto read = static_cast<int>(source.Read(interleavedIn.data(), chunk));
    if (read == 0) {
      // An empty input still delivers the settings, so that --save-state has them.
      if (done == 0) plugin.Process(buffers.Inputs(), buffers.Outputs(), 0);
      break;
    }
    for (int offset = 0; offset < read; offset += block) {
      const int n = std::min(block, read - offset);
      buffers.Deinterleave(interleavedIn.data() + static_cast<std::ptrdiff_t>(offset) * channels, channels, n);
      plugin.Process(buffers.Inputs(), buffers.Outputs(), n);
      buffers.CollectOutput(interleavedOut.data() + static_cast<std::ptrdiff_t>(offset) * 2, n);
      if (!levels.Add(buffers.In(0), buffers.In(1), buffers.Out(0), buffers.Out(1), n)) {
        throw std::runtime_error("module produced a sample that is not a finite number near frame " +
                                 std::to_string(done + offset));
      }
    }
    sink.Write(interleavedOut.data(), read);
    done += read;
    progress.Update(done);
  }
  progress.Finish();
  return done;
}

void Renderer::Render(std::ostream& out) {
  const auto started = std::chrono::steady_clock::now();
  std::unique_ptr<AudioSource> source;
  int inputFormat = 0;
  if (options_.inputPath.empty()) {
    source = std::make_unique<DemoSignal>();
  } else {
    auto file = std::make_unique<SoundFileSource>(options_.inputPath);
    inputFormat = file->Format();
    source = std::move(file);
  }

  const SF_INFO format = OutputFormat::Choose(inputFormat, source->SampleRate(), options_.outputPath,
                                              options_.container, options_.encoding);
  const std::string outputPath = options_.outputPath.empty() ? DefaultOutputPath(options_, format.format)
                                                             : options_.outputPath;
  CheckOutputPaths(outputPath);
  const std::vector<std::uint8_t> state =
      options_.statePath.empty() ? std::vector<std::uint8_t>{} : StateFile::Read(options_.statePath);

  PluginInstance plugin(options_.modulePath);
  std::vector<ParameterSetting> settings;
  for (const std::string& text : options_.settings) settings.push_back(ParameterSetting::Resolve(text, plugin));

  const int block = options_.blockSize;
  plugin.Setup(source->SampleRate(), block, options_.doublePrecision);
  if (!options_.statePath.empty()) plugin.RestoreState(state);
  plugin.Activate();
  // Delivered with the first block, at its first sample, as a host's
  // automation would be.
  for (const ParameterSetting& s : settings) plugin.QueueChange(s.id, s.normalized);

  LevelSummary levels(source->SampleRate());
  SoundFileSink sink(outputPath, format);
  const std::int64_t done = RenderBlocks(*source, plugin, sink, levels);
  plugin.Stop();
  const std::vector<std::uint8_t> saved = options_.saveStatePath.empty() ? std::vector<std::uint8_t>{}
                                                                          : plugin.SaveState();
  // The state goes first: a state that cannot be written fails the run before
  // the audio output replaces anything.
  if (!options_.saveStatePath.empty()) StateFile::Write(options_.saveStatePath, saved);
  sink.Commit();

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const double audioSeconds = static_cast<double>(done) / source->SampleRate();
  char line[256];
  std::snprintf(line, sizeof line, "%s -> %s: %lld frames at %d Hz (%.2f s of audio), %s, blocks of %d\n",
                options_.inputPath.empty() ? "demo" : options_.inputPath.c_str(), outputPath.c_str(),
                static_cast<long long>(done), source->SampleRate(), audioSeconds,
                options_.doublePrecision ? "64-bit" : "32-bit", block);
  out << line << levels.Report();
  std::snprintf(line, sizeof line, "took %.3f s (%.0f times real time)\n", seconds,
                seconds > 0.0 ? audioSeconds / seconds : 0.0);
  out << line;
  if (!options_.saveStatePath.empty()) out << "state saved to " << options_.saveStatePath << '\n';
}

}  // namespace render
