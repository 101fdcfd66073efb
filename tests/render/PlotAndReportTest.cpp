/*
 * Runs the renderer on small inputs and checks what it leaves beside the audio: the picture from
 * --plot and the JSON from --report. The tests go through Render and look at its exit status
 * before they read the files back from mDir. PNG pictures are decoded with libpng and SVG ones
 * searched as text. Reports are parsed and held against the settings passed in, the printed
 * summary and the slopes that follow from a known ratio. Refused calls are checked by status and
 * message and, where audio is at stake, by the files left in the folder.
 */
#include "tests/render/RenderFixture.h"

#include <png.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace {

using nlohmann::json;

constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// Binary mode keeps the bytes exact, which the before-and-after comparison of in.wav relies on. A
// file that cannot be opened gives an empty string, not an error.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Parsing throws on empty or malformed text, so a report that was never written fails the test
// here.
json ReadJson(const std::string& path) { return json::parse(Bytes(path)); }

// The size and the pixel count mean something only when decoded is true; they stay 0 otherwise.
struct Picture {
  bool decoded = false;
  unsigned width = 0;
  unsigned height = 0;
  std::size_t colouredPixels = 0;  // neither grey nor white
};

// Decodes the whole file with libpng, as any viewer would.
Picture DecodePng(const std::string& path) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // libpng frees its own state when either read call fails and after a finished read, so no return
  // path here needs png_image_free.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  // The format has to be set between the two read calls: PNG_IMAGE_SIZE depends on it. At three
  // bytes a pixel, 1200 by 800 needs 2,880,000 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return picture;
  picture.decoded = true;
  picture.width = image.width;
  picture.height = image.height;
  for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) {
    const int r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
    // Greys have equal components and never count, nor do faint tints. 200, 120, 120 differs by 80
    // and counts.
    if (std::abs(r - b) > 60 || std::abs(r - g) > 60) ++picture.colouredPixels;
  }
  return picture;
}

// The figure after a label in the printed summary.
double Printed(const std::string& text, const std::string& label, std::size_t from = 0) {
  // atof skips leading blanks and stops after the number, so a unit behind it does no harm. A
  // missing label gives NAN, which fails EXPECT_NEAR at whatever tolerance.
  const auto at = text.find(label, from);
  return at == std::string::npos ? NAN : std::atof(text.c_str() + at + label.size());
}

// Keys are the exact input levels, so a lookup such as at(-40.0) works only for a level that was
// measured and throws for others. A compressor without an entry gives an empty map.
std::map<double, double> Curve(const json& report, int compressor) {
  std::map<double, double> curve;
  for (const json& entry : report.at("transferCurves")) {
    if (entry.at("compressor") != compressor) continue;
    for (const json& p : entry.at("points")) curve[p.at("inputDbfs").get<double>()] = p.at("outputDbfs").get<double>();
  }
  return curve;
}

class PlotAndReportTest : public RenderFixture {};

TEST_F(PlotAndReportTest, PlotIsAPictureOfTheStatedSizeInEitherFormat) {
  const auto png = Render({"--plot", "demo.png", "--set", "Threshold ch1=-30", "--set", "Link channels=on"});
  ASSERT_EQ(png.status, 0) << png.err;
  const Picture picture = DecodePng(mDir / "demo.png");
  ASSERT_TRUE(picture.decoded);
  EXPECT_EQ(picture.width, 1200u);
  EXPECT_EQ(picture.height, 800u);
  // Traces in the channel colours, not an empty frame.
  EXPECT_GT(picture.colouredPixels, 20000u);

  ASSERT_EQ(Render({"--plot", "demo.svg", "-o", "again.wav"}).status, 0);
  const std::string svg = Bytes(mDir / "demo.svg");
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  // The closing quote is left out so that a unit may follow the number, as in 1200px.
  EXPECT_NE(svg.find("width=\"1200"), std::string::npos);
  EXPECT_NE(svg.find("height=\"800"), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 1200 800\""), std::string::npos);
  EXPECT_NE(svg.rfind("</svg>"), std::string::npos);

  // A name the plot cannot have is refused before anything renders.
  const auto bad = Render({"--plot", "demo.gif"});
  // A bad plot name exits with 2, whereas clashing file names, tested further down, exit with 1.
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find(".png or .svg"), std::string::npos) << bad.err;
}

TEST_F(PlotAndReportTest, MeasuredCurvesHaveTheSlopesOfTheSettings) {
  WriteInput("in.wav", kFloatWav, 48000, 2, 4800);
  // Each compressor measured alone, in left/right and in middle/side
  // processing, where the second compressor sees only the side signal.
  const std::vector<std::string> settings{"--set", "Threshold ch1=-20", "--set", "Ratio ch1=4",
                                          "--set", "Threshold ch2=-20", "--set", "Ratio ch2=4"};
  for (const char* middleSide : {"off", "on"}) {
    SCOPED_TRACE(middleSide);
    // The picture is not looked at here, but without --plot the report holds no transferCurves and
    // Curve would throw.
    std::vector<std::string> args{"in.wav",   "out.wav", "--plot", "p.png",
                                  "--report", "r.json",  "--set",  std::string("Middle/Side processing=") + middleSide};
    args.insert(args.end(), settings.begin(), settings.end());
    const auto result = Render(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const json report = ReadJson(mDir / "r.json");
    for (int compressor : {1, 2}) {
      SCOPED_TRACE(compressor);
      const auto curve = Curve(report, compressor);
      // Equal input levels collapse in the map, so this counts 61 distinct ones.
      ASSERT_EQ(curve.size(), 61u);
      // At ratio 4, 10 dB more input above the threshold gives 2.5 dB more output: 2.5 / 10 =
      // 0.25.
      auto slope = [&](double from, double to) { return (curve.at(to) - curve.at(from)) / (to - from); };
      // 10 and 20 dB above the threshold, and between them.
      EXPECT_NEAR(slope(-11.0, -9.0), 0.25, 0.02);
      // Over 2 dB the tolerance of 0.02 leaves 0.04 dB for the output difference; over the 10 dB
      // below it leaves 0.2 dB.
      EXPECT_NEAR(slope(-2.0, 0.0), 0.25, 0.02);
      EXPECT_NEAR(slope(-10.0, 0.0), 0.25, 0.02);
      // Well below it, the level passes unchanged.
      EXPECT_NEAR(slope(-40.0, -30.0), 1.0, 0.02);
      // A slope of 1 would also fit a curve shifted by a constant gain, so one absolute level is
      // checked too.
      EXPECT_NEAR(curve.at(-40.0), -40.0, 0.1);
    }
  }
}

TEST_F(PlotAndReportTest, ReportHoldsTheSummaryAsDataAndAgreesWithIt) {
  WriteInput("in.wav", kFloatWav, 44100, 2, 44100);
  const auto result = Render({"in.wav", "out.wav", "--report", "r.json", "--set", "Threshold ch1=-30", "--set",
                              "Ratio ch1=8", "--set", "Attack ch2=5 ms"});
  ASSERT_EQ(result.status, 0) << result.err;
  const json report = ReadJson(mDir / "r.json");

  const json& module = report.at("module");
  EXPECT_EQ(module.at("name"), "FendleStereoCompressor");
  EXPECT_EQ(module.at("subCategories"), "Fx|Dynamics");
  EXPECT_EQ(module.at("version"), "1.0.0");
  EXPECT_EQ(module.at("classId").get<std::string>().size(), 32u);
  EXPECT_EQ(module.at("path"), kBundle);
  // Only the demo run in the last test starts from a preset; here the key must be absent, not
  // empty.
  EXPECT_FALSE(report.contains("preset"));

  // Indexed by title, so the checks do not depend on the order of the settings in the report.
  std::map<std::string, json> settings;
  for (const json& s : report.at("settings")) settings[s.at("title")] = s;
  EXPECT_NEAR(settings.at("Threshold ch1").at("value").get<double>(), -30.0, 1e-9);
  EXPECT_EQ(settings.at("Threshold ch1").at("unit"), "dB");
  EXPECT_EQ(settings.at("Threshold ch1").at("default"), false);
  EXPECT_NEAR(settings.at("Attack ch2").at("value").get<double>(), 5.0, 1e-9);
  EXPECT_EQ(settings.at("Attack ch2").at("unit"), "ms");
  // Ratio ch2 was not set, so it must keep its default although Ratio ch1 changed.
  EXPECT_NEAR(settings.at("Ratio ch2").at("value").get<double>(), 2.0, 1e-9);
  EXPECT_EQ(settings.at("Ratio ch2").at("default"), true);

  EXPECT_EQ(report.at("input"), "in.wav");
  EXPECT_EQ(report.at("output"), "out.wav");
  EXPECT_EQ(report.at("audio").at("frames"), 44100);
  EXPECT_EQ(report.at("audio").at("sampleRate"), 44100);
  EXPECT_GT(report.at("speed").at("timesRealTime").get<double>(), 0.0);
  EXPECT_GT(report.at("speed").at("seconds").get<double>(), 0.0);

  // Every figure of the printed summary, as printed to one decimal.
  const std::string& out = result.out;
  // "RMS " is printed for input and output alike; searching from here finds the second. If the
  // line is missing, the search starts at npos, finds nothing and yields NAN.
  const auto outputLine = out.find("output:");
  const std::pair<double, double> figures[] = {
      {Printed(out, "input:  peak "), report.at("levels").at("input").at("peakDbfs")},
      {Printed(out, "RMS "), report.at("levels").at("input").at("rmsDbfs")},
      {Printed(out, "output: peak "), report.at("levels").at("output").at("peakDbfs")},
      {Printed(out, "RMS ", outputLine), report.at("levels").at("output").at("rmsDbfs")},
      {Printed(out, "left largest "), report.at("gainReduction").at("channels").at(0).at("largestDb")},
      {Printed(out, "average "), report.at("gainReduction").at("channels").at(0).at("averageDb")},
      {Printed(out, "right largest "), report.at("gainReduction").at("channels").at(1).at("largestDb")},
      {Printed(out, "average ", out.find("right largest")),
       report.at("gainReduction").at("channels").at(1).at("averageDb")},
  };
  for (std::size_t i = 0; i < std::size(figures); ++i) {
    SCOPED_TRACE(i);
    // Rounding to one decimal moves a figure by at most 0.05: -12.34 is printed as -12.3, off by
    // 0.04.
    EXPECT_NEAR(figures[i].first, figures[i].second, 0.05) << out;
  }
  EXPECT_GT(report.at("gainReduction").at("channels").at(0).at("largestDb").get<double>(), 10.0);
  EXPECT_EQ(report.at("gainReduction").at("channels").at(0).at("channel"), "left");
  // No picture asked for, no curves measured.
  EXPECT_FALSE(report.contains("transferCurves"));
}

TEST_F(PlotAndReportTest, SideFilesNeverReplaceTheAudio) {
  WriteInput("in.wav", kFloatWav, 44100, 2, 4410);
  const std::string input = Bytes(mDir / "in.wav");
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"in.wav", "out.wav", "--report", "in.wav"},
                                             {"in.wav", "out.wav", "--report", "out.wav"},
                                             {"in.wav", "out.wav", "--plot", "p.png", "--report", "p.png"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const auto result = Render(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("would overwrite"), std::string::npos) << result.err;
    EXPECT_EQ(Bytes(mDir / "in.wav"), input);
    // Neither out.wav nor p.png may be left behind, even when only the two side files clash.
    EXPECT_EQ(mDir.Files(), std::set<std::string>{"in.wav"});
  }
}

// The demo alone starts from its factory preset, and the report names it.
TEST_F(PlotAndReportTest, ReportNamesThePresetTheSettingsStartedFrom) {
  ASSERT_EQ(Render({"--report", "demo.json", "-o", "demo.wav"}).status, 0);
  const json report = ReadJson(mDir / "demo.json");
  EXPECT_EQ(report.at("preset").at("name"), "Drum Bus Glue");
}

}  // namespace
