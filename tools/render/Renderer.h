#pragma once
#include "tools/render/RenderOptions.h"

#include <iosfwd>

namespace render {

class PluginInstance;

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

  RenderOptions options_;
};

}  // namespace render
