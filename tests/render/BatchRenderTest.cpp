/*
 * Runs the renderer as a child process on several sound files at once and judges it by its exit
 * status, its two text streams and the files it leaves. SetUp writes the inputs into the scratch
 * folder mDir, a test passes their relative names to Render, and the outputs are read back from
 * the same folder. The tests cover equal bytes for any of the job counts tried, failures that stay
 * with one file, refusals that write nothing, and an interrupt.
 */
#include "tests/render/RenderFixture.h"

#include <nlohmann/json.hpp>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts newline characters, so a last line without one is left out: "a\nb" gives 1.
std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Google Test runs SetUp before each test, so each one finds these five inputs and may add its own
// files beside them.
class BatchRenderTest : public RenderFixture {
protected:
  void SetUp() override {
    // Different lengths, rates, formats and channel counts.
    WriteInput("a.wav", kWav16, 44100, 2, 30000);
    // The tests below expect this length, 20011, and the 30000 of a.wav in the outputs, so change
    // them together.
    WriteInput("b.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 48000, 2, 20011);
    // The only mono input; its output is expected to have two channels.
    WriteInput("c.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 1, 15000);
    WriteInput("d.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 96000, 2, 40000);
    // The extensible header, as sox writes 24 bits.
    WriteInput("e.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 44100, 2, 10007);
  }

  // Must name the files SetUp writes. The "5 of 5" expected below also depends on its length.
  const std::vector<std::string> mInputs{"a.wav", "b.flac", "c.wav", "d.aiff", "e.wav"};
  // Each name=value pair is one argument, space included, because arguments are passed as a list.
  const std::vector<std::string> mSettings{"--set", "Threshold ch1=-25", "--set", "Ratio ch1=6",
                                           "--set", "Threshold ch2=-15", "--set", "Attack ch2=2"};
};

TEST_F(BatchRenderTest, InParallelTheBytesAreThoseOfOneAtATimeAndOfSingleRenders) {
  // Only the folder and the job count differ between calls, so any difference in the bytes comes
  // from running in parallel.
  auto batch = [&](const std::string& dir, const std::string& jobs) {
    std::vector<std::string> args = mInputs;
    args.insert(args.end(), {"--out-dir", dir, "-j", jobs});
    args.insert(args.end(), mSettings.begin(), mSettings.end());
    return Render(args);
  };
  const auto parallel = batch("parallel", "4");
  ASSERT_EQ(parallel.status, 0) << parallel.err;
  const auto serial = batch("serial", "1");
  ASSERT_EQ(serial.status, 0) << serial.err;
  // One line per file and one for the batch.
  EXPECT_EQ(Lines(parallel.out), mInputs.size() + 1) << parallel.out;
  EXPECT_TRUE(parallel.err.empty()) << parallel.err;
  EXPECT_NE(parallel.out.find("5 of 5 files rendered"), std::string::npos) << parallel.out;
  for (const std::string& name : mInputs) {
    SCOPED_TRACE(name);
    // Without --out-dir the second name is the output. The prefix goes in front so that the
    // extension, as in single-b.flac, stays that of the input.
    std::vector<std::string> single{name, "single-" + name};
    single.insert(single.end(), mSettings.begin(), mSettings.end());
    ASSERT_EQ(Render(single).status, 0);
    const std::string bytes = Bytes(mDir / ("parallel/" + name));
    // Without this check, outputs missing from all three runs would compare equal as empty
    // strings.
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, Bytes(mDir / ("serial/" + name)));
    EXPECT_EQ(bytes, Bytes(mDir / ("single-" + name)));
    // For b.flac this looks for "b.flac -> parallel/b.flac:".
    EXPECT_NE(parallel.out.find(name + " -> parallel/" + name + ":"), std::string::npos) << parallel.out;
  }
}

TEST_F(BatchRenderTest, AnUnreadableFileFailsAloneAndEveryGoodOutputIsWritten) {
  std::ofstream(mDir / "notes.txt") << "not audio\n";
  // The bad files stand between good ones, so work has to go on after each failure.
  std::vector<std::string> args{"a.wav", "notes.txt", "b.flac", "missing.wav", "c.wav",     "--out-dir",
                                "out",   "-j",        "3",      "--report",    "batch.json"};
  const auto result = Render(args);
  // One failed file is enough for status 1, even though three were rendered.
  EXPECT_EQ(result.status, 1);
  // One line on stderr per failed file, naming it.
  EXPECT_EQ(Lines(result.err), 2u) << result.err;
  EXPECT_NE(result.err.find("fendle-render: notes.txt: cannot read notes.txt"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("fendle-render: missing.wav: cannot read missing.wav"), std::string::npos) << result.err;
  EXPECT_NE(result.out.find("3 of 5 files rendered"), std::string::npos) << result.out;
  // Complete outputs of the good files and nothing else, no temporary file.
  std::set<std::string> written;
  // The iterator also lists hidden names, so a leftover temporary file would show up in the set.
  for (const auto& entry : std::filesystem::directory_iterator(mDir / "out")) {
    written.insert(entry.path().filename().string());
  }
  EXPECT_EQ(written, (std::set<std::string>{"a.wav", "b.flac", "c.wav"}));
  EXPECT_EQ(SoundFiles::Read(mDir / "out/a.wav").Frames(), 30000);
  EXPECT_EQ(SoundFiles::Read(mDir / "out/b.flac").Frames(), 20011);
  EXPECT_EQ(SoundFiles::Read(mDir / "out/c.wav").Channels(), 2);

  // The report has every file in order, the failed ones with their reason.
  const auto report = nlohmann::json::parse(Bytes(mDir / "batch.json"));
  // Entries follow the order of the arguments, not the order of finishing: index 1 is notes.txt
  // and index 3 is missing.wav.
  ASSERT_EQ(report.at("files").size(), 5u);
  EXPECT_EQ(report.at("files").at(0).at("ok"), true);
  EXPECT_EQ(report.at("files").at(0).at("output"), "out/a.wav");
  EXPECT_EQ(report.at("files").at(1).at("ok"), false);
  EXPECT_EQ(report.at("files").at(1).at("input"), "notes.txt");
  EXPECT_NE(report.at("files").at(3).at("error").get<std::string>().find("missing.wav"), std::string::npos);
  EXPECT_EQ(report.at("module").at("name"), "FendleStereoCompressor");
  EXPECT_EQ(report.at("speed").at("jobs"), 3);
}

TEST_F(BatchRenderTest, PicturesGoBesideTheOutputs) {
  const auto result = Render({"a.wav", "b.flac", "--out-dir", "out", "--plot", "svg"});
  ASSERT_EQ(result.status, 0) << result.err;
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // file begins with the XML declaration. The picture takes the output's name with a new
  // extension: a.wav gives a.svg.
  EXPECT_EQ(Bytes(mDir / "out/a.svg").rfind("<?xml", 0), 0u);
  EXPECT_EQ(Bytes(mDir / "out/b.svg").rfind("<?xml", 0), 0u);
}

TEST_F(BatchRenderTest, ABatchThatCannotWorkIsRefusedBeforeAnythingIsWritten) {
  std::filesystem::create_directory(mDir / "other");
  // The same file name in another folder: both inputs would end up as out/a.wav.
  std::filesystem::copy_file(mDir / "a.wav", mDir / "other/a.wav");
  // In these cases status 2 goes with options that are malformed or do not fit together, and
  // status 1 with a clash of files, a folder that cannot be made or an unknown parameter.
  struct Case {
    std::vector<std::string> args;
    const char* reason;
    int status;
  };
  const Case cases[] = {
      {{"a.wav", "other/a.wav", "--out-dir", "out"}, "two inputs are named a.wav", 1},
      {{"a.wav", "--out-dir", "out", "-o", "x.wav"}, "--output and --out-dir", 2},
      {{"a.wav", "x.wav", "-j", "2"}, "-j works with --out-dir", 2},
      {{"a.wav", "--out-dir", "out", "-j", "0"}, "-j needs", 2},
      {{"a.wav", "--out-dir", "out", "--plot", "p.png"}, "takes png or svg", 2},
      {{"a.wav", "--out-dir", "out", "--report", "a.wav"}, "refusing to overwrite", 1},
      {{"a.wav", "--out-dir", "nowhere/out"}, "cannot make the folder nowhere/out", 1},
      {{"a.wav", "--out-dir", "out", "--set", "Loudness=1"}, "unknown parameter", 1},
  };
  // Taken after the copy above, so that only what the renders add can differ. Comparing after each
  // case ties a stray file to the case that wrote it.
  const std::set<std::string> before = mDir.Files();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto result = Render(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(Lines(result.err), 1u) << result.err;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    EXPECT_EQ(mDir.Files(), before);
  }
}

TEST_F(BatchRenderTest, AnOutputThatWouldReplaceItsInputFailsThatFileAlone) {
  std::filesystem::create_directory(mDir / "sub");
  std::filesystem::copy_file(mDir / "b.flac", mDir / "sub/e.flac");
  const std::string input = Bytes(mDir / "a.wav");
  // With the current folder as target, a.wav would land on itself, while sub/e.flac becomes a new
  // e.flac next to the inputs.
  const auto result = Render({"a.wav", "sub/e.flac", "--out-dir", "."});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(Lines(result.err), 1u) << result.err;
  EXPECT_NE(result.err.find("a.wav: output ./a.wav is the input"), std::string::npos) << result.err;
  EXPECT_EQ(Bytes(mDir / "a.wav"), input);
  // The copy came from b.flac, hence its 20011 frames.
  EXPECT_EQ(SoundFiles::Read(mDir / "e.flac").Frames(), 20011);
}

TEST_F(BatchRenderTest, AnInterruptedBatchLeavesNoOutputBehind) {
  // Long enough, in one-frame blocks, that the signal comes mid-render.
  for (const char* name : {"long1.wav", "long2.wav", "long3.wav"}) WriteInput(name, kWav16, 44100, 2, 44100 * 60);
  ChildProcess::Options options;
  options.workingDirectory = mDir.Path().string();
  // Start returns while the child is still running and gives the process ID that the signal needs.
  // With two jobs for three files, one file may still be waiting when the signal comes.
  const pid_t pid = ChildProcess::Start({kRender, "--module", kBundle, "long1.wav", "long2.wav", "long3.wav",
                                         "--out-dir", "out", "--block", "1", "-j", "2"},
                                        options);
  // Gives the program time to get going; the check at the end accepts a signal on either side of
  // making the folder.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(pid, SIGINT);
  // Waiting comes before looking at the folder, since the child may still be removing files until
  // it ends.
  EXPECT_NE(ChildProcess::Wait(pid), 0);
  // A signal before the folder was made leaves no folder; after, an empty one.
  if (std::filesystem::exists(mDir / "out")) {
    EXPECT_TRUE(std::filesystem::is_empty(mDir / "out"));
  }
}

}  // namespace
