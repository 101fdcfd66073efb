#pragma once
#include "tools/render/RenderOptions.h"

#include <iosfwd>

namespace render {

class PluginInstance;

// The work of a fendle-render run on one file (or the demo). Throws
// std::runtime_error with a one-line reason on any failure, having left no
// output behind.
class Renderer {
public:
  explicit Renderer(RenderOptions options);

  // Renders, or lists the parameters; the summary goes to out.
  void Run(std::ostream& out);

private:
  void ListParameters(const PluginInstance& plugin, std::ostream& out) const;
  void Render(std::ostream& out) const;

  RenderOptions mOptions;
};

}  // namespace render
