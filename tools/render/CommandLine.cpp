#include "tools/render/CommandLine.h"

#include "tools/render/OutputFormat.h"

#include <charconv>
#include <string_view>

namespace render {
namespace {

constexpr int kMaxBlock = 1 << 20;

int ParseBlock(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxBlock) {
    throw UsageError("--block needs a whole number of frames from 1 to " + std::to_string(kMaxBlock) + ", not \"" +
                     text + "\"");
  }
  return value;
}

}  // namespace

RenderOptions CommandLine::Parse(int argc, const char* const* argv) {
  RenderOptions options;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // --name=value is the same as --name value.
    std::string inlineValue;
    bool hasInline = false;
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.resize(eq);
      hasInline = true;
    }
    auto value = [&]() -> std::string {
      if (hasInline) return inlineValue;
      if (i + 1 >= argc) throw UsageError(arg + " needs a value");
      return argv[++i];
    };
    auto flag = [&]() {
      if (hasInline) throw UsageError(arg + " takes no value");
    };
    if (arg == "--module") {
      options.modulePath = value();
    } else if (arg == "--output" || arg == "-o") {
      options.outputPath = value();
    } else if (arg == "--set") {
      options.settings.push_back(value());
    } else if (arg == "--state") {
      options.statePath = value();
    } else if (arg == "--save-state") {
      options.saveStatePath = value();
    } else if (arg == "--block") {
      options.blockSize = ParseBlock(value());
    } else if (arg == "--format") {
      options.container = value();
    } else if (arg == "--encoding") {
      options.encoding = value();
    } else if (arg == "--double") {
      flag();
      options.doublePrecision = true;
    } else if (arg == "--list-params") {
      flag();
      options.listParams = true;
    } else if (arg == "--help" || arg == "-h") {
      flag();
      options.help = true;
    } else {
      throw UsageError("unknown option " + arg);
    }
  }
  if (options.help) return options;
  if (positional.size() > 2) throw UsageError("too many file names (give at most IN and OUT)");
  if (!positional.empty()) options.inputPath = positional[0];
  if (positional.size() == 2) {
    if (!options.outputPath.empty()) throw UsageError("OUT given twice (as a name and with --output)");
    options.outputPath = positional[1];
  }
  if (options.modulePath.empty()) throw UsageError("no module given (--module PATH)");
  return options;
}

std::string CommandLine::Usage() {
  return "usage: fendle-render --module PATH [IN [OUT]] [options]\n"
         "Renders IN (or, without IN, a built-in drum demo) through the VST3 module at PATH.\n"
         "\n"
         "  --module PATH        the module: a .vst3 bundle folder or its .so\n"
         "  -o, --output FILE    where to write (also for the demo)\n"
         "  --set \"NAME=VALUE\"   set a parameter by title or ID to a plain value in its units\n"
         "                       (switches also take off/on); repeatable\n"
         "  --state FILE         restore a saved state chunk before rendering\n"
         "  --save-state FILE    save the state chunk after rendering\n"
         "  --list-params        print the parameters as a host shows them, then exit\n"
         "  --block N            frames per processing call (default 512)\n"
         "  --double             process 64-bit samples (default 32-bit)\n"
         "  --format NAME        output container: " +
         OutputFormat::ContainerNames() +
         "\n"
         "  --encoding NAME      output encoding: " +
         OutputFormat::EncodingNames() +
         "\n"
         "\n"
         "OUT defaults to IN's name with -fendle added (fendle-demo.wav for the demo). The output\n"
         "keeps IN's format unless --format, --encoding or OUT's extension say otherwise, and is\n"
         "always stereo; a mono IN feeds both channels. IN is never overwritten.\n";
}

}  // namespace render
