// A real host's project: Ardour's headless session tool makes a session with
// the compressor on a stereo track, records the Dummy backend's test signal,
// saves, closes and opens it again; the values, the stored state and an
// export must come back as they went in. A session saved by today's build
// must open with today's values in every later one.

#include "tests/ardour/ArdourSessionFile.h"
#include "tests/common/GoldenClassId.h"
#include "tests/common/GoldenParameter.h"
#include "tests/common/GoldenStateChunk.h"
#include "tests/common/StateBytes.h"
#include "tests/lv2/Lv2State.h"
#include "tests/render/ChildProcess.h"
#include "tests/render/ScratchDir.h"
#include "tests/render/SoundFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kLuaSession = "/usr/lib/ardour7/luasession";
constexpr const char* kScanner = "/usr/lib/ardour7/ardour-vst3-scanner";
constexpr const char* kScripts = FENDLE_ARDOUR_TEST_DIR;
constexpr int kSessionRate = 48000;

// Every parameter away from its default but "Enable Channel 1": with both
// channels disabled in middle/side mode the compressor would only pass its
// input through, and the export would prove nothing.
const std::vector<std::pair<std::string, double>> kSettings = {
    {"Middle/Side processing", 1},
    {"Link channels", 1},
    {"Enable Channel 2", 0},
    {"Attack ch1", 3.7},
    {"Release ch1", 83.4},
    {"Threshold ch1", -27.3},
    {"Ratio ch1", 7},
    {"Softness ch1", -1.3},
    {"Makeup Gain ch1", 4.6},
    {"Attack ch2", 42.1},
    {"Release ch2", 2.9},
    {"Threshold ch2", -11.8},
    {"Ratio ch2", 13},
    {"Softness ch2", -3.4},
    {"Makeup Gain ch2", 17.2},
    {"Dry/Wet", 0.3},
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What one run of the session script reported.
struct Report {
  ChildProcess::Result run;
  std::map<std::string, std::string> values;  // parameter title -> value as Ardour printed it
  std::vector<std::string> presets;           // the presets Ardour lists, in its order
  long long regionStart = -1;
  long long regionLength = -1;
  bool done = false;

  // What a failed run leaves to go on: how it ended, then what it printed.
  std::string Text() const { return "exit status " + std::to_string(run.status) + "\n" + run.out + run.err; }
};

Report Parse(ChildProcess::Result run) {
  Report report;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("fendle: ", 0) != 0) continue;
    std::istringstream words(line.substr(std::strlen("fendle: ")));
    std::string what;
    words >> what;
    if (what == "value") {
      std::string value, title;
      words >> value >> std::ws;
      std::getline(words, title);
      report.values[title] = value;
    } else if (what == "preset") {
      std::string label;
      std::getline(words >> std::ws, label);
      report.presets.push_back(label);
    } else if (what == "region") {
      words >> report.regionStart >> report.regionLength;
    } else if (what == "done") {
      report.done = true;
    }
  }
  report.run = std::move(run);
  return report;
}

// A throw-away HOME in which Ardour knows the built bundle: the bundle in
// ~/.vst3, indexed by Ardour's own scanner, and our float export preset.
class ArdourProject : public testing::Test {
protected:
  void SetUp() override {
    if (!fs::exists(kLuaSession) || !fs::exists(kScanner)) {
      GTEST_SKIP() << "Ardour is not installed (the test command installs the 'ardour' package)";
    }
    mHome = mDir.Path() / "home";
    fs::create_directories(mHome / ".vst3");
    fs::create_directories(mHome / ".config/ardour7/export");
    const fs::path bundle = mHome / ".vst3/FendleStereoCompressor.vst3";
    fs::copy(FENDLE_BUNDLE_PATH, bundle, fs::copy_options::recursive);
    // The scanner stamps its cache with the module's time in whole seconds,
    // and Ardour takes a cache older than the module for stale: a module
    // time with a fraction of a second would hide the plug-in from it.
    const auto wholeSecond =
        std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now()) - std::chrono::minutes(1);
    for (const auto& entry : fs::recursive_directory_iterator(bundle)) fs::last_write_time(entry.path(), wholeSecond);
    fs::copy_file(fs::path(kScripts) / "fendle-float.preset", mHome / ".config/ardour7/export/fendle-float.preset");
    // Ardour finds LV2 bundles in ~/.lv2 through lilv; no scanner is involved.
    fs::create_directories(mHome / ".lv2");
    fs::copy(FENDLE_LV2_BUNDLE_PATH, mHome / ".lv2/FendleStereoCompressor.lv2", fs::copy_options::recursive);
    const auto scan =
        ChildProcess::Run({kScanner, (mHome / ".vst3/FendleStereoCompressor.vst3").string()}, Options(60));
    ASSERT_EQ(scan.status, 0) << scan.out << scan.err;
  }

  ChildProcess::Options Options(int timeoutSeconds) const {
    ChildProcess::Options options;
    options.clearEnvironment = true;
    options.env = {{"HOME", mHome.string()},
                   {"XDG_CONFIG_HOME", (mHome / ".config").string()},
                   {"XDG_CACHE_HOME", (mHome / ".cache").string()},
                   {"XDG_DATA_HOME", (mHome / ".local/share").string()},
                   {"PATH", "/usr/bin:/bin"},
                   // What ardour7-lua sets before it starts luasession.
                   {"LD_LIBRARY_PATH", "/usr/lib/ardour7"},
                   {"ARDOUR_DATA_PATH", "/usr/share/ardour7"},
                   {"ARDOUR_CONFIG_PATH", "/etc/ardour7"},
                   {"ARDOUR_DLL_PATH", "/usr/lib/ardour7"}};
    options.workingDirectory = mDir.Path().string();
    options.timeoutSeconds = timeoutSeconds;
    return options;
  }

  // One run of the session script, killed if it hangs.
  Report Session(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{kLuaSession, (fs::path(kScripts) / "session.lua").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return Parse(ChildProcess::Run(argv, Options(120)));
  }

  ScratchDir mDir;
  fs::path mHome;
};

std::vector<double> Doubles(const StateBytes& state) {
  std::vector<double> values(GoldenStateChunk::kValues);
  if (state.size() != GoldenStateChunk::kBytes) return values;
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = DoubleAt(state, GoldenStateChunk::ValueOffset(i));
  return values;
}

// The session script's arguments for a new session (command: create or
// create-lv2) that records 2.5 s through the compressor, set to kSettings.
std::vector<std::string> CreateWithSettings(const char* command, const fs::path& session, const std::string& name) {
  std::vector<std::string> args{command, session.string(), name, "2.5"};
  for (const auto& [title, value] : kSettings) {
    std::ostringstream setting;
    setting << title << "=" << value;
    args.push_back(setting.str());
  }
  return args;
}

// The recorded take, both channels, as one stereo file for fendle-render.
void WriteTake(const fs::path& session, const std::string& name, const Report& report, const std::string& to) {
  Sound channels[2];
  for (const auto& entry : fs::directory_iterator(session / "interchange" / name / "audiofiles")) {
    const std::string file = entry.path().filename().string();
    if (file.find("%L.wav") != std::string::npos) channels[0] = SoundFiles::Read(entry.path().string());
    if (file.find("%R.wav") != std::string::npos) channels[1] = SoundFiles::Read(entry.path().string());
  }
  ASSERT_EQ(channels[0].Frames(), channels[1].Frames());
  ASSERT_GE(channels[0].Frames(), report.regionLength);
  std::vector<double> stereo;
  for (long long i = 0; i < report.regionLength; ++i) {
    stereo.push_back(channels[0].At(i, 0));
    stereo.push_back(channels[1].At(i, 0));
  }
  SoundFiles::Write(to, SF_FORMAT_WAV | SF_FORMAT_FLOAT, kSessionRate, 2, stereo);
}

TEST_F(ArdourProject, ASavedSessionReopensWithEveryValueAndExportsWhatFendleRenderGives) {
  const fs::path session = mDir.Path() / "project";
  const Report made = Session(CreateWithSettings("create", session, "project"));
  ASSERT_TRUE(made.done) << made.Text();
  ASSERT_EQ(made.values.size(), 18u) << made.Text();  // the 17 and the bypass
  for (const auto& [title, value] : kSettings) {
    // Ardour hands values over in single precision.
    EXPECT_NEAR(std::atof(made.values.at(title).c_str()), value, 1e-5 * std::max(1.0, std::abs(value))) << title;
  }
  const auto saved = ArdourSessionFile::ControllerState(ReadFile(session / "project.ardour"), kGoldenClassIdHex);
  ASSERT_TRUE(saved) << "no state of the compressor in the session file";
  ASSERT_EQ(saved->size(), GoldenStateChunk::kBytes);
  const std::vector<double> stored = Doubles(*saved);
  for (std::size_t id = 0; id < GoldenStateChunk::kValues; ++id) {
    // The slot is the parameter's ID; what is not set keeps its default.
    const GoldenParameter& p = kGoldenParameters[id];
    double wanted = p.def;
    for (const auto& [title, value] : kSettings) {
      if (title == p.name) wanted = value;
    }
    EXPECT_NEAR(stored[id], wanted, 1e-5 * std::max(1.0, std::abs(wanted))) << p.name;
  }

  const fs::path exported = mDir.Path() / "export";
  fs::create_directories(exported);
  const Report reopened = Session({"reopen", session.string(), "project", exported.string()});
  ASSERT_TRUE(reopened.done) << reopened.Text();
  EXPECT_EQ(reopened.values, made.values);
  // Saved again from the reopened plug-in: its own values, to the last bit.
  EXPECT_EQ(ArdourSessionFile::ControllerState(ReadFile(session / "project.ardour"), kGoldenClassIdHex), saved);

  // fendle-render on the recorded take with the state Ardour stored.
  ASSERT_EQ(reopened.regionStart, 0);
  ASSERT_GT(reopened.regionLength, kSessionRate);
  WriteTake(session, "project", reopened, mDir / "take.wav");
  {
    std::ofstream state(mDir / "state.bin", std::ios::binary);
    state.write(reinterpret_cast<const char*>(saved->data()), static_cast<std::streamsize>(saved->size()));
  }
  const auto render = ChildProcess::Run({FENDLE_RENDER_PATH, "--module", FENDLE_BUNDLE_PATH, mDir / "take.wav",
                                         mDir / "rendered.wav", "--state", mDir / "state.bin"});
  ASSERT_EQ(render.status, 0) << render.err;

  fs::path exportFile;
  for (const auto& entry : fs::directory_iterator(exported)) {
    if (entry.path().extension() == ".wav") exportFile = entry.path();
  }
  ASSERT_FALSE(exportFile.empty()) << reopened.Text();
  const Sound fromArdour = SoundFiles::Read(exportFile.string());
  const Sound fromRender = SoundFiles::Read(mDir / "rendered.wav");
  const Sound take = SoundFiles::Read(mDir / "take.wav");
  ASSERT_EQ(fromArdour.Channels(), 2);
  ASSERT_GE(fromArdour.Frames(), reopened.regionLength);
  ASSERT_EQ(fromRender.Frames(), reopened.regionLength);
  // Ardour fades its playback in when the transport starts, before the
  // plug-in; the smoothers need a few tenths of a second to forget that.
  double worst = 0.0, changed = 0.0;
  for (long long i = kSessionRate / 2; i < reopened.regionLength; ++i) {
    for (int c = 0; c < 2; ++c) {
      worst = std::max(worst, std::abs(fromArdour.At(i, c) - fromRender.At(i, c)));
      changed = std::max(changed, std::abs(fromArdour.At(i, c) - take.At(i, c)));
    }
  }
  EXPECT_LE(worst, 1e-6);
  EXPECT_GT(changed, 0.01) << "the compressor changed nothing: the comparison proves little";
  std::cout << "largest difference between Ardour's export and fendle-render: " << worst << "\n";
}

// The take rendered through the LV2 bundle with lilv, every control input at
// the value Ardour reported for it.
std::vector<float> RenderLv2(const Sound& take, const std::map<std::string, std::string>& values) {
  const int frames = static_cast<int>(take.Frames());
  constexpr int kBlock = 1024;
  lv2test::Instance lv2(kSessionRate, kBlock);
  if (!lv2.Ready()) return {};
  for (std::size_t i = 0; i < lv2test::kParamSymbols.size(); ++i) {
    lv2.Param(static_cast<int>(i)) = static_cast<float>(std::atof(values.at(kGoldenParameters[i].name).c_str()));
  }
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  for (int offset = 0; offset < frames; offset += kBlock) {
    const int n = std::min(kBlock, frames - offset);
    for (int i = 0; i < n; ++i) {
      for (int c = 0; c < 2; ++c) lv2.In(c)[i] = static_cast<float>(take.At(offset + i, c));
    }
    lv2.Run(n);
    for (int i = 0; i < n; ++i) {
      for (int c = 0; c < 2; ++c) out[2 * static_cast<std::size_t>(offset + i) + c] = lv2.Out(c)[i];
    }
  }
  return out;
}

// The chunk an instance holds after lilv restores the state Ardour saved.
StateBytes RestoredChunk(const fs::path& stateFile) {
  LilvState* state = lilv_state_new_from_file(lv2test::TheWorld().Get(), lv2test::Urids().MapFeature(), nullptr,
                                              stateFile.string().c_str());
  if (!state) return {};
  lv2test::Instance lv2;
  lilv_state_restore(state, lv2.Get(), nullptr, nullptr, 0, nullptr);
  lilv_state_free(state);
  return lv2test::Chunk(lv2);
}

// The same project with the LV2 plug-in: the values and the chunk come back,
// and the export is the take as the bundle renders it.
TEST_F(ArdourProject, AnLv2SessionReopensWithEveryValueAndExportsWhatTheBundleRenders) {
  const fs::path session = mDir.Path() / "lv2project";
  const Report made = Session(CreateWithSettings("create-lv2", session, "lv2project"));
  ASSERT_TRUE(made.done) << made.Text();
  ASSERT_EQ(made.values.size(), 18u) << made.Text();  // the 17 and "Enabled"
  for (const auto& [title, value] : kSettings) {
    EXPECT_EQ(std::atof(made.values.at(title).c_str()), static_cast<float>(value)) << title;
  }

  const fs::path exported = mDir.Path() / "export";
  fs::create_directories(exported);
  const Report reopened = Session({"reopen", session.string(), "lv2project", exported.string()});
  ASSERT_TRUE(reopened.done) << reopened.Text();
  EXPECT_EQ(reopened.values, made.values);

  // Ardour keeps the plug-in's state beside the session, one folder per save.
  fs::path newest;
  for (const auto& entry : fs::recursive_directory_iterator(session / "plugins")) {
    if (entry.path().filename() == "state.ttl" && (newest.empty() || entry.path() > newest)) newest = entry.path();
  }
  ASSERT_FALSE(newest.empty()) << "no LV2 state in the session";
  const StateBytes chunk = RestoredChunk(newest);
  ASSERT_EQ(chunk.size(), GoldenStateChunk::kBytes);
  for (std::size_t id = 0; id < GoldenStateChunk::kValues; ++id) {
    EXPECT_EQ(DoubleAt(chunk, GoldenStateChunk::ValueOffset(id)),
              std::atof(reopened.values.at(kGoldenParameters[id].name).c_str()))
        << kGoldenParameters[id].name;
  }

  ASSERT_EQ(reopened.regionStart, 0);
  ASSERT_GT(reopened.regionLength, kSessionRate);
  WriteTake(session, "lv2project", reopened, mDir / "take.wav");
  const Sound take = SoundFiles::Read(mDir / "take.wav");
  const std::vector<float> rendered = RenderLv2(take, reopened.values);
  ASSERT_EQ(rendered.size(), static_cast<std::size_t>(reopened.regionLength) * 2);
  fs::path exportFile;
  for (const auto& entry : fs::directory_iterator(exported)) {
    if (entry.path().extension() == ".wav") exportFile = entry.path();
  }
  ASSERT_FALSE(exportFile.empty()) << reopened.Text();
  const Sound fromArdour = SoundFiles::Read(exportFile.string());
  ASSERT_EQ(fromArdour.Channels(), 2);
  ASSERT_GE(fromArdour.Frames(), reopened.regionLength);
  // As for the VST3 project: Ardour fades its playback in before the plug-in.
  double worst = 0.0, changed = 0.0;
  for (long long i = kSessionRate / 2; i < reopened.regionLength; ++i) {
    for (int c = 0; c < 2; ++c) {
      worst = std::max(worst, std::abs(fromArdour.At(i, c) - rendered[2 * static_cast<std::size_t>(i) + c]));
      changed = std::max(changed, std::abs(fromArdour.At(i, c) - take.At(i, c)));
    }
  }
  EXPECT_LE(worst, 1e-6);
  EXPECT_GT(changed, 0.01) << "the compressor changed nothing: the comparison proves little";
  std::cout << "largest difference between Ardour's LV2 export and the bundle's render: " << worst << "\n";
}

// The factory presets where cmake --install puts them are what Ardour lists
// for the compressor, and loading one sets the values its file holds.
TEST_F(ArdourProject, ListsTheInstalledFactoryPresetsAndLoadsOne) {
  const fs::path installed = mDir.Path() / "installed";
  ChildProcess::Options install = Options(120);
  install.env = {{"HOME", installed.string()}, {"PATH", "/usr/bin:/bin"}};
  const auto installing = ChildProcess::Run({FENDLE_CMAKE, "--install", FENDLE_BUILD_DIR}, install);
  ASSERT_EQ(installing.status, 0) << installing.out << installing.err;
  fs::copy(installed / ".vst3/presets", mHome / ".vst3/presets", fs::copy_options::recursive);

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(FENDLE_SOURCE_DIR "/plugin/resources/presets")) {
    names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  const Report report = Session({"presets", (mDir.Path() / "presets").string(), "presets", "Parallel Smash"});
  ASSERT_TRUE(report.done) << report.Text();
  std::vector<std::string> listed = report.presets;
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, names);

  const std::string file = ReadFile(FENDLE_SOURCE_DIR "/plugin/resources/presets/Parallel Smash.vstpreset");
  const auto state =
      ArdourSessionFile::ContainerEntry(std::vector<std::uint8_t>(file.begin(), file.end()), kGoldenClassIdHex, "Cont");
  ASSERT_TRUE(state && state->size() == GoldenStateChunk::kBytes);
  const std::vector<double> wanted = Doubles(*state);
  for (std::size_t id = 0; id < GoldenStateChunk::kValues; ++id) {
    const char* title = kGoldenParameters[id].name;
    ASSERT_TRUE(report.values.count(title)) << title << "\n" << report.Text();
    EXPECT_NEAR(std::atof(report.values.at(title).c_str()), wanted[id], 1e-5 * std::max(1.0, std::abs(wanted[id])))
        << title;
  }
}

// A session that today's build saved with kSettings (no audio), as Ardour
// 7.3 wrote it. Later builds must restore the same plug-in state from it.
TEST_F(ArdourProject, ASessionSavedTodayOpensWithTodaysValues) {
  const fs::path session = mDir.Path() / "golden";
  fs::create_directories(session);
  const fs::path file = session / "FendleGolden.ardour";
  fs::copy_file(fs::path(kScripts) / "golden/FendleGolden.ardour", file);
  const auto stored = ArdourSessionFile::ControllerState(ReadFile(file), kGoldenClassIdHex);
  ASSERT_TRUE(stored);

  const Report opened = Session({"reopen", session.string(), "FendleGolden"});
  ASSERT_TRUE(opened.done) << opened.Text();
  // As Ardour showed them when the session was made.
  const std::map<std::string, std::string> today = {
      {"Bypass", "0"},
      {"Middle/Side processing", "1"},
      {"Link channels", "1"},
      {"Enable Channel 1", "1"},
      {"Enable Channel 2", "0"},
      {"Attack ch1", "3.7000000476837158"},
      {"Release ch1", "83.400001525878906"},
      {"Threshold ch1", "-27.30000114440918"},
      {"Ratio ch1", "7"},
      {"Softness ch1", "-1.2999998331069946"},
      {"Makeup Gain ch1", "4.5999994277954102"},
      {"Attack ch2", "42.099998474121094"},
      {"Release ch2", "2.9000000953674316"},
      {"Threshold ch2", "-11.80000114440918"},
      {"Ratio ch2", "13.000000953674316"},
      {"Softness ch2", "-3.4000000953674316"},
      {"Makeup Gain ch2", "17.19999885559082"},
      {"Dry/Wet", "0.30000001192092896"},
  };
  EXPECT_EQ(opened.values, today);
  EXPECT_EQ(ArdourSessionFile::ControllerState(ReadFile(file), kGoldenClassIdHex), stored);
}

}  // namespace
