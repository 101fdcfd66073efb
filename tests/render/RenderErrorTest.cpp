/*
 * Runs the renderer as a child process with bad files, bad options and modules that cannot be
 * loaded, and holds it to a contract: a non-zero exit, a reason on stderr and an unharmed folder.
 * SetUp fills the scratch folder before each test, including an earlier output that a failed run
 * must not touch. The table of failures snapshots the folder first and compares names and key
 * contents after each run. Two further tests look at other ways a run can end: a success over an
 * existing output and an interrupt from outside.
 */
#include "tests/render/RenderFixture.h"

#include "tests/common/GoldenClassId.h"
#include "tests/common/GoldenStateChunk.h"
#include "tools/vst3host/VstPresetFile.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

// A file that cannot be opened yields an empty string, so a comparison with known contents fails
// instead of throwing.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RenderErrorTest : public RenderFixture {
protected:
  void SetUp() override {
    WriteInput("in.wav", kWav16, 44100, 2, 4000);
    // Readable audio, so the channel count is the ground for refusing it.
    WriteInput("six.wav", kWav16, 44100, 6, 100);
    std::ofstream(mDir / "notes.txt") << "not audio\n";
    // Serves as an output that is a folder and as the detour in sub/../in.wav, which resolves only
    // while sub exists.
    std::filesystem::create_directory(mDir / "sub");
    // A second name for the same data: comparing path text cannot tell that link.wav is the input,
    // comparing file identity can.
    std::filesystem::create_hard_link(mDir / "in.wav", mDir / "link.wav");
    // A previous render's result that a failed run must leave alone.
    std::ofstream(mDir / "previous.wav") << "the last good render";
  }

  // A good preset, and the damaged ones a user may be handed.
  void WritePresets() const {
    // Called by the failure table alone, since the test of a successful render expects an exact
    // list of names without presets.
    vst3host::VstPreset preset;
    preset.classId = kGoldenClassIdHex;
    preset.hasController = true;
    preset.controller = GoldenStateChunk::Defaults();
    const auto good = vst3host::VstPresetFile::Compose(preset);
    Write("good.vstpreset", good);
    // The 48 bytes of header and 52 of the 140 bytes of state remain; the chunk list, which sits
    // behind the state at byte 188, is gone.
    Write("cut.vstpreset", {good.begin(), good.begin() + 100});
    vst3host::VstPreset other = preset;
    // Still 32 hex digits, so the file parses and the refusal has to come from comparing it with
    // the loaded module's class.
    other.classId = "0DE7AEF2DE004E4F516F72766B6F6F32";
    Write("other.vstpreset", vst3host::VstPresetFile::Compose(other));
    vst3host::VstPreset shorter = preset;
    // Shortened before composing, so the container's own sizes agree and just the state's length
    // is wrong.
    shorter.controller.resize(136);
    Write("short.vstpreset", vst3host::VstPresetFile::Compose(shorter));
    vst3host::VstPreset bare = preset;
    // The controller bytes stay in the copied struct; clearing the flag is what keeps their chunk
    // out of the file.
    bare.hasController = false;
    bare.component = GoldenStateChunk::Defaults();
    Write("bare.vstpreset", vst3host::VstPresetFile::Compose(bare));
  }

  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(mDir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

TEST_F(RenderErrorTest, EachFailureIsOneLineANonZeroExitAndNoOutput) {
  // Status 2 goes with misuse of the options themselves: unknown, conflicting or incomplete ones,
  // a bad --block, too many names. A bad text given to --set or --format ends with 1, like a file
  // that cannot be read.
  struct Case {
    std::vector<std::string> args;
    const char* reason;  // part of the one line on stderr
    int status;
  };
  // The values probe edges: -40.5 lies just below the lowest threshold of -40, and C's strtod
  // would take both nan and 0x10 as numbers. The missing x.bin must end with 2, so the clash of
  // options has to be found before the files are opened.
  const Case cases[] = {
      {{"missing.wav", "previous.wav"}, "cannot read missing.wav: No such file or directory", 1},
      {{"notes.txt", "previous.wav"}, "cannot read notes.txt", 1},
      {{"six.wav", "previous.wav"}, "6 channels", 1},
      {{"in.wav", "previous.wav", "--set", "Loudness=3"}, "unknown parameter \"Loudness\"", 1},
      {{"in.wav", "previous.wav", "--set", "99=3"}, "unknown parameter \"99\"", 1},
      {{"in.wav", "previous.wav", "--set", "Attack ch1=150"}, "out of range for \"Attack ch1\" (1 to 100 ms)", 1},
      {{"in.wav", "previous.wav", "--set", "Threshold ch1=-40.5"}, "out of range for \"Threshold ch1\"", 1},
      {{"in.wav", "previous.wav", "--set", "Ratio ch1=lots"}, "is not a number", 1},
      {{"in.wav", "previous.wav", "--set", "Ratio ch1=nan"}, "is not a number", 1},
      {{"in.wav", "previous.wav", "--set", "Ratio ch1=0x10"}, "is not a number", 1},
      {{"in.wav", "previous.wav", "--set", "Enable Channel 1=maybe"}, "is not a number", 1},
      {{"in.wav", "previous.wav", "--set", "Ratio ch1"}, "NAME=VALUE", 1},
      {{"in.wav", "previous.wav", "--state", "missing.bin"}, "cannot read state missing.bin", 1},
      {{"in.wav", "previous.wav", "--format", "mp9"}, "unknown output format \"mp9\"", 1},
      {{"in.wav", "nowhere/out.wav"}, "cannot create a file in nowhere", 1},
      {{"in.wav", "sub"}, "is a folder", 1},
      // Never overwrite the input, however it is spelled.
      {{"in.wav", "in.wav"}, "is the input", 1},
      {{"in.wav", "sub/../in.wav"}, "is the input", 1},
      {{"in.wav", "link.wav"}, "is the input", 1},
      {{"in.wav", "notes.txt", "--state", "notes.txt"}, "is the --state file", 1},
      {{"in.wav", "previous.wav", "--save-state", "in.wav"}, "would overwrite", 1},
      {{"in.wav", "previous.wav", "--save-state", "nowhere/x.bin"}, "cannot write state nowhere/x.bin", 1},
      {{"in.wav", "previous.wav", "--preset", "notes.txt"}, "preset notes.txt: it is not a VST3 preset file", 1},
      {{"in.wav", "previous.wav", "--preset", "cut.vstpreset"}, "preset cut.vstpreset: it is truncated", 1},
      {{"in.wav", "previous.wav", "--preset", "other.vstpreset"}, "it is for another plug-in (class ID 0DE7AEF2", 1},
      {{"in.wav", "previous.wav", "--preset", "short.vstpreset"}, "controller state is 136 bytes, not the 140", 1},
      {{"in.wav", "previous.wav", "--preset", "bare.vstpreset"}, "no \"Cont\" chunk", 1},
      {{"in.wav", "previous.wav", "--preset", "missing.vstpreset"}, "cannot read preset missing.vstpreset", 1},
      {{"in.wav", "good.vstpreset", "--preset", "good.vstpreset"}, "is the --preset file", 1},
      {{"in.wav", "previous.wav", "--save-preset", "in.wav"}, "would overwrite", 1},
      {{"in.wav", "previous.wav", "--preset", "good.vstpreset", "--report", "good.vstpreset"}, "would overwrite", 1},
      {{"in.wav", "previous.wav", "--state", "x.bin", "--preset", "good.vstpreset"}, "do not go together", 2},
      {{"in.wav", "previous.wav", "--preset-name", "Loud"}, "--preset-name names the file of --save-preset", 2},
      {{"in.wav", "previous.wav", "--block", "0"}, "--block", 2},
      {{"in.wav", "previous.wav", "--block", "12x"}, "--block", 2},
      {{"in.wav", "previous.wav", "--frobnicate"}, "unknown option --frobnicate", 2},
      {{"a.wav", "b.wav", "c.wav"}, "too many file names", 2},
  };
  WritePresets();
  // Taken after WritePresets, or the presets themselves would count as files left behind by the
  // first case.
  const std::set<std::string> before = mDir.Files();
  const std::string input = Bytes(mDir / "in.wav");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto result = Render(c.args);
    EXPECT_EQ(result.status, c.status);
    // Searching backwards from position 0 can match only at the start, which makes this a
    // starts-with test.
    EXPECT_EQ(result.err.rfind("fendle-render: ", 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty()) << result.out;
    // Compares names, hidden ones included, so a forgotten temporary file shows up.
    EXPECT_EQ(mDir.Files(), before);
    EXPECT_EQ(Bytes(mDir / "previous.wav"), "the last good render");
    EXPECT_EQ(Bytes(mDir / "in.wav"), input);
  }
}

TEST_F(RenderErrorTest, ModulesThatDoNotLoadAreRefused) {
  std::filesystem::create_directory(mDir / "Empty.vst3");
  struct Case {
    std::string module;
    const char* reason;
  };
  const Case cases[] = {
      {mDir / "Nowhere.vst3", "no module at"},
      {mDir / "Empty.vst3", "has no Contents/"},
      {mDir / "notes.txt", "cannot load module"},
      {NOT_A_PLUGIN_PATH, "does not export ModuleEntry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    ChildProcess::Options options;
    options.workingDirectory = mDir.Path().string();
    // Started directly and not through Render, because each case needs its own --module.
    const auto result = ChildProcess::Run({kRender, "--module", c.module, "in.wav", "out.wav"}, options);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(mDir / "out.wav"));
  }
  const auto result = ChildProcess::Run({kRender, "in.wav"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("no module given"), std::string::npos) << result.err;
}

TEST_F(RenderErrorTest, SuccessReplacesTheOutputWholeAndLeavesNoTemporaryFile) {
  const auto result = Render({"in.wav", "previous.wav"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(SoundFiles::Read(mDir / "previous.wav").Frames(), 4000);
  // The names SetUp made and no more: previous.wav was replaced in place, and a leftover temporary
  // file would be one name too many.
  const std::set<std::string> expected{"in.wav", "six.wav", "notes.txt", "sub", "link.wav", "previous.wav"};
  EXPECT_EQ(mDir.Files(), expected);
}

TEST_F(RenderErrorTest, AnInterruptedRenderLeavesNothingBehind) {
  // Long enough, in one-frame blocks, that the signal comes mid-render.
  WriteInput("long.wav", kWav16, 44100, 2, 44100 * 60);
  ChildProcess::Options options;
  options.workingDirectory = mDir.Path().string();
  // One-frame blocks turn the 2,646,000 frames into as many calls of the plug-in.
  const pid_t pid = ChildProcess::Start({kRender, "--module", kBundle, "long.wav", "out.wav", "--block", "1"}, options);
  // Has to outlast start-up yet end well before the render does; a render that finished first
  // would exit with 0 and fail the check below.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(pid, SIGINT);
  EXPECT_NE(ChildProcess::Wait(pid), 0);
  // Searches within each name, so a temporary file that carries out.wav as part of its name is
  // caught too.
  for (const std::string& name : mDir.Files()) {
    EXPECT_EQ(name.find("out.wav"), std::string::npos) << name;
  }
}

}  // namespace
