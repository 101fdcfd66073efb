#pragma once
#include "tools/render/RenderOptions.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace render {

class AudioSource;
class LevelSummary;
class PluginInstance;
class SoundFileSink;

// The work of one fendle-render run. Throws std::runtime_error with a
// one-line reason on any failure, having left no output behind.
class Renderer {
public:
  explicit Renderer(RenderOptions options);

  // Renders, or lists the parameters; the summary goes to out.
  void Run(std::ostream& out);

private:
  void ListParameters(const PluginInstance& plugin, std::ostream& out) const;
  void Render(std::ostream& out);
  // Refuses an output that is a folder or the input, and a state file that
  // would overwrite either audio file.
  void CheckOutputPaths(const std::string& outputPath) const;
  // The whole source through the plug-in into the sink; returns the frames.
  std::int64_t RenderBlocks(AudioSource& source, PluginInstance& plugin, SoundFileSink& sink,
                            LevelSummary& levels) const;

  RenderOptions options_;
};

}  // namespace render
