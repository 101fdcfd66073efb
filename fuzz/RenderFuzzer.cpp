// fendle-render's way in: the command line, the --set texts resolved against
// the plug-in's parameters, the output format names, and a --state file,
// taken in the order a render takes them. The tool may refuse any of them
// with its own errors (std::runtime_error and UsageError); anything else
// escaping, a crash, or a saved state of the wrong size is a finding.
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "tools/render/CommandLine.h"
#include "tools/render/FilePaths.h"
#include "tools/render/OutputFormat.h"
#include "tools/render/ParameterSetting.h"
#include "tools/render/PluginInstance.h"
#include "tools/render/StateFile.h"
#include "vst3/IPluginFactory.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" bool ModuleEntry(void* sharedLibraryHandle);
extern "C" vst3::IPluginFactory* GetPluginFactory();

namespace {

constexpr std::size_t kMaxArguments = 24;

vst3::IPluginFactory& Factory() {
  static vst3::IPluginFactory* factory = [] {
    ModuleEntry(nullptr);
    return GetPluginFactory();
  }();
  return *factory;
}

// One scratch file per fuzzing process for the --state bytes.
const std::string& StatePath() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/fendle-fuzz-state-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    FUZZ_CHECK(fd >= 0);
    ::close(fd);
    std::atexit([] { ::unlink(StatePath().c_str()); });
    return pattern;
  }();
  return path;
}

// The arguments are the input's text up to a byte 0xFF, split at zero bytes;
// the rest is the state file.
std::vector<std::string> Arguments(const std::uint8_t* data, std::size_t size, std::size_t& used) {
  std::vector<std::string> args{"fendle-render"};
  std::string current;
  for (used = 0; used < size && data[used] != 0xFF; ++used) {
    if (data[used] == 0) {
      if (args.size() < kMaxArguments) args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[used]));
    }
  }
  if (!current.empty() && args.size() < kMaxArguments) args.push_back(current);
  if (used < size) ++used;
  return args;
}

void RenderSteps(const render::RenderOptions& options, const std::vector<std::uint8_t>& stateBytes) {
  try {
    render::OutputFormat::Choose(0, 44100, options.outputPath, options.container, options.encoding);
  } catch (const std::runtime_error&) {
  }
  render::FilePaths::Extension(options.outputPath);
  render::FilePaths::Directory(options.outputPath);
  render::FilePaths::WithoutExtension(options.inputPath);

  // One instance per fuzzing process, brought back to its defaults: a new
  // one costs more than the rest of the input.
  static render::PluginInstance plugin(Factory());
  static const std::vector<std::uint8_t> defaults = plugin.SaveState();
  plugin.RestoreState(defaults);
  for (const std::string& text : options.settings) {
    try {
      const render::ParameterSetting setting = render::ParameterSetting::Resolve(text, plugin);
      FUZZ_CHECK(setting.normalized >= 0.0 && setting.normalized <= 1.0);
      plugin.QueueChange(setting.id, setting.normalized);
    } catch (const std::runtime_error&) {
    }
  }
  {
    std::FILE* file = std::fopen(StatePath().c_str(), "wb");
    FUZZ_CHECK(file);
    if (!stateBytes.empty()) std::fwrite(stateBytes.data(), 1, stateBytes.size(), file);
    std::fclose(file);
  }
  plugin.Setup(44100.0, options.blockSize, options.doublePrecision);
  try {
    plugin.RestoreState(render::StateFile::Read(StatePath()));
  } catch (const std::runtime_error&) {
    // A state file too short for its bypass word is refused, as a render would.
  }
  plugin.Activate();
  const int frames = options.blockSize < 64 ? options.blockSize : 64;
  std::vector<double> in(64, 0.5), out(64, 0.0);
  std::vector<float> in32(64, 0.5f), out32(64, 0.0f);
  void* inputs[2] = {options.doublePrecision ? static_cast<void*>(in.data()) : in32.data(),
                     options.doublePrecision ? static_cast<void*>(in.data()) : in32.data()};
  void* outputs[2] = {options.doublePrecision ? static_cast<void*>(out.data()) : out32.data(),
                      options.doublePrecision ? static_cast<void*>(out.data()) : out32.data()};
  plugin.Process(inputs, outputs, frames);
  for (int i = 0; i < frames; ++i) {
    FUZZ_CHECK(std::isfinite(options.doublePrecision ? out[i] : static_cast<double>(out32[i])));
  }
  plugin.Stop();
  FUZZ_CHECK(plugin.SaveState().size() == 140);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t used = 0;
  const std::vector<std::string> args = Arguments(data, size, used);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  render::RenderOptions options;
  try {
    options = render::CommandLine::Parse(static_cast<int>(argv.size()), argv.data());
  } catch (const render::UsageError&) {
    return 0;
  }
  FUZZ_CHECK(options.blockSize >= 1 && options.blockSize <= (1 << 20));
  render::CommandLine::Usage();
  RenderSteps(options, std::vector<std::uint8_t>(data + used, data + size));
  return 0;
}
