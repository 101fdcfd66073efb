#pragma once
#include "tools/render/JobPaths.h"
#include "tools/render/RenderResult.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace render {

class AudioSource;
class EnvelopeTrack;
class LevelSummary;
class PluginInstance;
class RenderRecipe;
class SoundFileSink;

// One file through one instance of the plug-in: a second instance with the
// same settings first calibrates the meter (and, for a picture, measures the
// transfer curves); then the file is rendered block by block into a
// temporary output. The state, the picture and the report are written
// before the output replaces anything, so a failure at any point leaves
// every file as it was. Throws std::runtime_error with a one-line reason.
class RenderJob {
public:
  // Called after every chunk with the frames rendered so far and the
  // input's length (-1 when it cannot tell).
  using Progress = std::function<void(std::int64_t framesDone, std::int64_t framesTotal)>;

  RenderJob(const RenderRecipe& recipe, JobPaths paths);

  RenderResult Run(const Progress& progress);

  // The output name for an input (empty: the demo) in outDir, or next to it
  // with -fendle added when outDir is empty. format: SF_FORMAT_* bits.
  static std::string OutputPath(const std::string& input, const std::string& outDir, int inputFormat, int format);

private:
  // The input, or the demo; inputFormat gets its SF_FORMAT_* bits (0 for the demo).
  std::unique_ptr<AudioSource> OpenSource(int& inputFormat) const;
  void CheckPaths(const std::string& output) const;
  void WritePlot(const RenderResult& result, const PluginInstance& plugin, const LevelSummary& levels,
                 const EnvelopeTrack& track) const;
  std::int64_t RenderBlocks(AudioSource& source, PluginInstance& plugin, SoundFileSink& sink, LevelSummary& levels,
                            const Progress& progress) const;
  std::vector<ParameterValue> ReadParameters(const PluginInstance& plugin) const;

  const RenderRecipe& mRecipe;
  JobPaths mPaths;
};

}  // namespace render
