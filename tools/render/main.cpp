// fendle-render: an offline VST3 host. Renders a sound file, several at once
// or a built-in demo through a module loaded with dlopen and
// GetPluginFactory, exactly as a host would, and reports levels. Any failure
// ends the run with one line on stderr and a non-zero status; the output file
// is then left untouched.

#include "tools/render/BatchRenderer.h"
#include "tools/render/CommandLine.h"
#include "tools/render/Interrupt.h"
#include "tools/render/Renderer.h"

#include <exception>
#include <iostream>
#include <string>

namespace {

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const render::RenderOptions options = render::CommandLine::Parse(argc, argv);
    if (options.help) {
      std::cout << render::CommandLine::Usage();
      return 0;
    }
    render::Interrupt::Install();
    int status = 0;
    if (!options.outDir.empty() && !options.listParams) {
      status = render::BatchRenderer(options).Run(std::cout, std::cerr);
    } else {
      render::Renderer(options).Run(std::cout);
    }
    std::cout.flush();
    return std::cout ? status : 1;
  } catch (const render::UsageError& e) {
    std::cerr << "fendle-render: " << OneLine(e.what()) << " (see --help)\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "fendle-render: " << OneLine(e.what()) << '\n';
    return 1;
  } catch (...) {
    std::cerr << "fendle-render: unexpected failure\n";
    return 1;
  }
}
