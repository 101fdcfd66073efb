/*
 * Turns the arguments into a RenderOptions, or throws UsageError at the first thing wrong. Parse
 * walks the list once, storing option values and collecting the other arguments as file names.
 * What those names mean depends on --out-dir, which may come after them, so PlaceFiles and the
 * checks between options wait until the walk is over. A repeated option replaces its earlier
 * value, except --set, whose values add up.
 */
#include "tools/render/CommandLine.h"

#include "tools/render/RenderPlot.h"
#include "tools/render/UsageText.h"

#include <charconv>
#include <string_view>

namespace render {
namespace {

constexpr int kMaxBlock = 1 << 20;

int ParseBlock(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is not part of the number, so the end test
  // refuses 512x and 1e3. Empty text and a value too large for int come back as errors; a leading
  // space or plus sign is refused as well.
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxBlock) {
    throw UsageError("--block needs a whole number of frames from 1 to " + std::to_string(kMaxBlock) + ", not \"" +
                     text + "\"");
  }
  return value;
}

int ParseJobs(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The lower bound keeps 0 free to mean "not given", which is how PlaceFiles and
  // BatchRenderer::Run read it.
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 1024) {
    throw UsageError("-j needs a number of files at once from 1 to 1024, not \"" + text + "\"");
  }
  return value;
}

// A single render draws into a file; a batch draws one picture per output
// and is told only the format.
void CheckPlot(const RenderOptions& options) {
  const std::string& plot = options.plotPath;
  if (plot.empty()) return;
  if (options.outDir.empty()) {
    if (!RenderPlot::Supported(plot)) throw UsageError("--plot needs a file name ending in .png or .svg");
    return;
  }
  // The bare words in lower case are accepted, so PNG or out.png is refused here.
  if (plot != "png" && plot != "svg") {
    throw UsageError("with --out-dir, --plot takes png or svg (each output gets its picture beside it)");
  }
}

// A render starts from one saved setting at most; a name goes with a file.
void CheckPresets(const RenderOptions& options) {
  if (!options.statePath.empty() && !options.presetPath.empty()) {
    throw UsageError("--state and --preset do not go together (each sets every parameter)");
  }
  if (!options.presetName.empty() && options.savePresetPath.empty()) {
    throw UsageError("--preset-name names the file of --save-preset");
  }
}

void PlaceFiles(RenderOptions& options, const std::vector<std::string>& positional) {
  if (!options.outDir.empty()) {
    if (!options.outputPath.empty()) throw UsageError("--output and --out-dir do not go together");
    // In a batch each name is an input, the last one included. No names at all leave the list
    // empty, which BatchRenderer turns into the demo.
    options.inputs = positional;
    return;
  }
  if (options.jobs > 0) throw UsageError("-j works with --out-dir");
  if (positional.size() > 2) {
    throw UsageError("too many file names (give at most IN and OUT, or many INs with --out-dir)");
  }
  if (!positional.empty()) options.inputPath = positional[0];
  if (positional.size() == 2) {
    // IN OUT together with -o is refused even when both name the same file; IN alone with -o is
    // fine.
    if (!options.outputPath.empty()) throw UsageError("OUT given twice (as a name and with --output)");
    options.outputPath = positional[1];
  }
}

}  // namespace

RenderOptions CommandLine::Parse(int argc, const char* const* argv) {
  RenderOptions options;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // A lone "-" and an empty argument count as names. After "--" everything does, which is how a
    // file called -x.wav can be given.
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // -j4 is -j 4.
    if (arg.size() > 2 && arg.rfind("-j", 0) == 0) {
      // Taken before the '=' is looked for, so -j=4 passes "=4" to ParseJobs and is refused. A
      // plain -j goes on to the chain below and takes the next argument.
      options.jobs = ParseJobs(arg.substr(2));
      continue;
    }
    // --name=value is the same as --name value.
    std::string inlineValue;
    bool hasInline = false;
    // Splits at the first '=' and for double-dash names only: --set=a=3 becomes --set with the
    // value a=3, while -o=x stays whole and ends as an unknown option.
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.resize(eq);
      hasInline = true;
    }
    // Moves i past the value it takes, so an option may call this once at most. The next argument
    // is taken whatever it looks like: --output --double names a file "--double". With --name= the
    // value is empty and the next argument stays untouched.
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
    } else if (arg == "--out-dir") {
      options.outDir = value();
      // An empty folder would look to PlaceFiles as if --out-dir had not been given, and the batch
      // would be treated as a single render.
      if (options.outDir.empty()) throw UsageError("--out-dir needs a folder");
    } else if (arg == "-j" || arg == "--jobs") {
      options.jobs = ParseJobs(value());
    } else if (arg == "--plot") {
      options.plotPath = value();
    } else if (arg == "--report") {
      options.reportPath = value();
    } else if (arg == "--set") {
      // Kept as raw text in the order given; nothing here looks inside it.
      options.settings.push_back(value());
    } else if (arg == "--state") {
      options.statePath = value();
    } else if (arg == "--save-state") {
      options.saveStatePath = value();
    } else if (arg == "--preset") {
      options.presetPath = value();
    } else if (arg == "--save-preset") {
      options.savePresetPath = value();
    } else if (arg == "--preset-name") {
      options.presetName = value();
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
  // Returns before the checks below, so --help works without --module. A bad option before or
  // after it is still reported, since the walk has ended by now.
  if (options.help) return options;
  PlaceFiles(options, positional);
  CheckPlot(options);
  CheckPresets(options);
  // Applies to --list-params too, which has no early return of its own.
  if (options.modulePath.empty()) throw UsageError("no module given (--module PATH)");
  return options;
}

std::string CommandLine::Usage() {
  return std::string(
             "usage: fendle-render --module PATH [IN [OUT]] [options]\n"
             "       fendle-render --module PATH IN... --out-dir DIR [-j N] [options]\n"
             "  --module PATH        the module: a .vst3 bundle folder or its .so\n") +
         kUsageText;
}

}  // namespace render
