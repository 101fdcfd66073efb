/*
 * Runs the renderer from end to end on input it should accept and judges it by what comes out:
 * samples, file formats, the printed summary and saved plug-in state. A typical test writes a
 * signal into the scratch folder, renders it through the fixture and reads the result back.
 * Expected audio is not stored anywhere; renders are compared with their input or with each other,
 * often sample for sample. Within a test the order of runs matters, because files saved by one
 * render are loaded or compared by later ones.
 */
#include "tests/render/RenderFixture.h"

#include "tests/common/GoldenClassId.h"
#include "tests/common/GoldenStateChunk.h"
#include "tests/common/StateBytes.h"
#include "tools/vst3host/PresetMetaInfo.h"
#include "tools/vst3host/VstPresetFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Float samples are stored without being rounded to an integer grid, which is what lets tests ask
// for exact equality between files.
constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// Different lengths count as an infinite difference, so they fail under any finite tolerance and
// the loop never reads past the shorter vector.
double MaxDifference(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return INFINITY;
  double worst = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The chars convert to bytes one by one, values above 127 included. A missing file gives an empty
// result, which is why callers check the size before reading a value out of it.
StateBytes StateFile(const std::string& path) {
  const std::string bytes = Bytes(path);
  return {bytes.begin(), bytes.end()};
}

TEST_F(RenderFixture, OutputKeepsTheInputsFormatRateAndLength) {
  struct Case {
    const char* name;
    int format;
    int rate;
    int channels;
  };
  // Each row differs in container, and the rates vary too, so a renderer that fell back to one
  // fixed format or rate would fail in some row.
  const Case cases[] = {
      {"in16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2},
      {"in24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 48000, 2},
      {"infloat.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, 32000, 2},
      {"in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 96000, 2},
      // The extensible header, as sox writes 24 bits: a .wav output name
      // names the same container.
      {"in24x.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 44100, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteInput(c.name, c.format, c.rate, c.channels, 12345);
    const Sound out = RenderOk({c.name, "out-" + std::string(c.name)}, "out-" + std::string(c.name));
    // libsndfile packs container and encoding into this one integer, so a single comparison covers
    // both.
    EXPECT_EQ(out.info.format, c.format);
    EXPECT_EQ(out.info.samplerate, c.rate);
    EXPECT_EQ(out.Channels(), 2);
    EXPECT_EQ(out.Frames(), 12345);
  }
}

TEST_F(RenderFixture, DefaultOutputNameAndFormatOverrides) {
  WriteInput("song.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 4410);
  // With no output name given, the result lands beside the input with -fendle put before the
  // extension.
  EXPECT_EQ(Render({"song.wav"}).status, 0);
  EXPECT_EQ(SoundFiles::Read(mDir / "song-fendle.wav").info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);

  // Told by the output's extension, or by --format and --encoding.
  EXPECT_EQ(RenderOk({"song.wav", "as.flac"}, "as.flac").info.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  // The extension .out names no format, so container and encoding can come from the two options
  // alone.
  EXPECT_EQ(RenderOk({"song.wav", "told.out", "--format", "aiff", "--encoding", "pcm24"}, "told.out").info.format,
            SF_FORMAT_AIFF | SF_FORMAT_PCM_24);
  // The same option with its value attached by an equals sign; the container follows from .wav and
  // just the encoding changes.
  EXPECT_EQ(RenderOk({"song.wav", "f.wav", "--encoding=float"}, "f.wav").info.format, kFloatWav);
}

// Ratio 1 leaves a render untouched from its first frame, at the rate the
// plug-in starts with and at one it is reset to.
TEST_F(RenderFixture, AtRatioOneTheRenderIsTheInputFromTheFirstFrame) {
  for (int rate : {44100, 48000}) {
    SCOPED_TRACE(rate);
    WriteInput("in.wav", kFloatWav, rate, 2, rate / 2);
    const Sound in = SoundFiles::Read(mDir / "in.wav");
    // At threshold -40 nearly all of the tone lies above the threshold, so the ratio of 1 is what
    // keeps the gain at unity and not a lack of signal to compress.
    const Sound out = RenderOk({"in.wav", "out.wav", "--set", "Ratio ch1=1", "--set", "Ratio ch2=1", "--set",
                                "Threshold ch1=-40", "--set", "Threshold ch2=-40"},
                               "out.wav");
    // Exact equality rules out a delay as well as a gain: one frame of uncompensated latency would
    // shift every sample.
    EXPECT_EQ(out.samples, in.samples);
  }
}

TEST_F(RenderFixture, SettingsReachThePluginByTitleIdOrAnySpelling) {
  WriteInput("in.wav", kFloatWav, 44100, 2, 44100);
  const Sound plain = RenderOk({"in.wav", "plain.wav", "--encoding", "float"}, "plain.wav");
  // The first row is the reference for the others. IDs 6 and 7 stand for Threshold ch1 and Ratio
  // ch1, and the third row mixes case, adds spaces and a unit, and joins option and value with an
  // equals sign.
  const std::vector<std::vector<std::string>> spellings = {
      {"--set", "Threshold ch1=-30", "--set", "Ratio ch1=20"},
      {"--set", "6=-30", "--set", "7=20"},
      {"--set=threshold CH1 = -30 dB", "--set", "ratio ch1=20"},
      // The last setting of a parameter wins.
      {"--set", "Threshold ch1=-5", "--set", "Threshold ch1=-30", "--set", "Ratio ch1=20"},
  };
  std::vector<Sound> renders;
  for (const auto& spelling : spellings) {
    std::vector<std::string> args{"in.wav", "set.wav", "--encoding", "float"};
    args.insert(args.end(), spelling.begin(), spelling.end());
    // Every pass overwrites set.wav, which is harmless because the samples have been read into
    // memory by then.
    renders.push_back(RenderOk(args, "set.wav"));
  }
  // Stops here on a length mismatch, since levels measured over different stretches of the tone
  // would not be comparable.
  ASSERT_EQ(renders[0].Frames(), plain.Frames());
  // Channel 1 is compressed much harder; channel 2 keeps its defaults.
  EXPECT_LT(SoundFiles::RmsDb(renders[0].Channel(0)), SoundFiles::RmsDb(plain.Channel(0)) - 3.0);
  // Equal to the last bit, which also shows that the channels are not linked unless asked: hard
  // compression on the left leaves no trace on the right.
  EXPECT_EQ(renders[0].Channel(1), plain.Channel(1));
  for (std::size_t i = 1; i < renders.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(renders[i].samples, renders[0].samples);
  }
}

TEST_F(RenderFixture, DisabledChannelOrBypassPassesTheInputThroughUnchanged) {
  const std::string input = WriteInput("in.wav", kFloatWav, 44100, 2, 20000);
  const Sound in = SoundFiles::Read(input);
  // Both channels are driven hard in every case, so a channel that comes out unchanged owes it to
  // the switch under test and not to mild settings.
  const std::vector<std::string> squash{"--set", "Ratio ch1=50", "--set", "Threshold ch1=-30",
                                        "--set", "Ratio ch2=50", "--set", "Threshold ch2=-30"};
  struct Case {
    const char* setting;
    bool channel1Untouched;
    bool channel2Untouched;
  };
  const Case cases[] = {
      {"Enable Channel 1=off", true, false},
      {"Enable Channel 2=OFF", false, true},
      {"Bypass=on", true, true},
      {"Bypass=1", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    std::vector<std::string> args{"in.wav", "out.wav", "--set", c.setting};
    args.insert(args.end(), squash.begin(), squash.end());
    const Sound out = RenderOk(args, "out.wav");
    // Comparing the equality with a flag checks both directions: a channel expected to be
    // processed must really differ from the input.
    EXPECT_EQ(out.Channel(0) == in.Channel(0), c.channel1Untouched);
    EXPECT_EQ(out.Channel(1) == in.Channel(1), c.channel2Untouched);
  }
}

TEST_F(RenderFixture, BlockSizeAndSampleSizeDoNotChangeTheResult) {
  // A length that no block size divides, so the last block is partial.
  WriteInput("in.wav", kFloatWav, 44100, 2, 10007);
  // The settings differ between the channels and use the fastest attack, 1 ms, so the gain moves
  // quickly and state lost at a block boundary would show.
  const std::vector<std::string> settings{"--set", "Threshold ch1=-25", "--set", "Ratio ch2=8",
                                          "--set", "Threshold ch2=-20", "--set", "Attack ch1=1"};
  auto render = [&](std::vector<std::string> extra) {
    std::vector<std::string> args{"in.wav", "out.wav"};
    args.insert(args.end(), settings.begin(), settings.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return RenderOk(args, "out.wav");
  };
  // Rendered at the default block size in single precision; the cases below change one or both of
  // these.
  const Sound reference = render({});
  ASSERT_EQ(reference.Frames(), 10007);
  struct Case {
    std::vector<std::string> extra;
    double tolerance;
  };
  // A block of 20000 exceeds the 10007 frames, so the whole file is one partial block. Blocks of
  // 77 give 129 full ones and a rest of 74 frames. A tolerance of 0.0 demands identical samples.
  const Case cases[] = {
      {{"--block", "1"}, 0.0},
      {{"--block", "64"}, 0.0},
      {{"--block", "4096"}, 0.0},
      {{"--block", "20000"}, 0.0},
      // 64-bit processing differs from 32-bit only by the float rounding of
      // the samples handed over.
      {{"--double"}, 1e-6},
      {{"--double", "--block", "77"}, 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.extra));
    EXPECT_LE(MaxDifference(render(c.extra).samples, reference.samples), c.tolerance);
  }
}

TEST_F(RenderFixture, MonoInputFeedsBothChannels) {
  const std::vector<double> mono = SoundFiles::SteppedTone(44100, 1, 8000);
  std::vector<double> stereo;
  // Each mono sample v becomes the interleaved frame v, v, so the stereo file holds by hand what
  // the renderer should make of the mono one.
  for (double v : mono) stereo.insert(stereo.end(), {v, v});
  SoundFiles::Write(mDir / "mono.wav", kFloatWav, 44100, 1, mono);
  SoundFiles::Write(mDir / "stereo.wav", kFloatWav, 44100, 2, stereo);
  // Just channel 1 gets a lower threshold, so the two sides are processed differently; compressing
  // the mono signal once and copying the result would not match.
  const Sound fromMono = RenderOk({"mono.wav", "a.wav", "--set", "Threshold ch1=-20"}, "a.wav");
  const Sound fromStereo = RenderOk({"stereo.wav", "b.wav", "--set", "Threshold ch1=-20"}, "b.wav");
  EXPECT_EQ(fromMono.Channels(), 2);
  EXPECT_EQ(fromMono.samples, fromStereo.samples);
}

TEST_F(RenderFixture, DemoSignalIsDeterministicDrumMaterial) {
  // With no file named the renderer makes its own demo signal and writes it to fendle-demo.wav.
  const auto first = Render({});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_TRUE(first.err.empty()) << "no progress bar when stderr is not a terminal: " << first.err;
  const Sound demo = SoundFiles::Read(mDir / "fendle-demo.wav");
  EXPECT_EQ(demo.info.samplerate, 44100);
  EXPECT_EQ(demo.Channels(), 2);
  EXPECT_GE(demo.Frames(), 3 * 44100);
  // Loud transients over a much quieter body.
  EXPECT_GT(SoundFiles::PeakDb(demo.samples), -6.0);
  // Peak minus RMS is the crest factor; a steady sine has about 3 dB, so 8 dB calls for short hits
  // that stand out from the rest.
  EXPECT_GT(SoundFiles::PeakDb(demo.samples) - SoundFiles::RmsDb(demo.samples), 8.0);

  // Naming an output without an input still renders the demo, so a second run can be compared with
  // the first without overwriting it.
  const Sound again = RenderOk({"--output", "again.wav"}, "again.wav");
  EXPECT_EQ(again.samples, demo.samples);
  EXPECT_NE(first.out.find("dBFS"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("gain reduction"), std::string::npos) << first.out;
}

// A first run shows the compressor at work: with nothing set the demo takes
// a named factory preset and says so; any setting of one's own starts from
// the plug-in's defaults, which leave the demo untouched.
TEST_F(RenderFixture, TheDemoAloneRendersAtAFactoryPresetAndSaysWhich) {
  // Picks the left channel's largest gain reduction out of the summary text; atof reads the number
  // and stops at the first character that does not belong to it.
  const auto figure = [](const std::string& text) {
    const auto at = text.find("left largest ");
    return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + std::strlen("left largest "));
  };
  const auto unset = Render({});
  ASSERT_EQ(unset.status, 0) << unset.err;
  EXPECT_NE(unset.out.find("preset: \"Drum Bus Glue\" from the factory presets"), std::string::npos) << unset.out;
  EXPECT_GT(figure(unset.out), 2.0) << unset.out;

  // A single --set is enough to drop the factory preset, even though this one leaves the demo
  // practically uncompressed.
  const auto defaults = Render({"-o", "defaults.wav", "--set", "Dry/Wet=1"});
  ASSERT_EQ(defaults.status, 0) << defaults.err;
  EXPECT_EQ(defaults.out.find("preset:"), std::string::npos) << defaults.out;
  EXPECT_LT(figure(defaults.out), 0.1) << defaults.out;

  // The same preset from its file gives the same bytes.
  ASSERT_EQ(
      Render({"-o", "from-file.wav", "--preset", FENDLE_SOURCE_DIR "/plugin/resources/presets/Drum Bus Glue.vstpreset"})
          .status,
      0);
  // Compares whole files, headers included. fendle-demo.wav is still that of the first run,
  // because the later ones name other outputs with -o.
  EXPECT_EQ(Bytes(mDir / "from-file.wav"), Bytes(mDir / "fendle-demo.wav"));
}

TEST_F(RenderFixture, SummaryReportsLevelsAndGainReductionPerChannel) {
  WriteInput("in.wav", kFloatWav, 44100, 2, 44100);
  const auto quiet = Render({"in.wav", "q.wav"});
  // Channel 1 squashed, channel 2 left alone but with make-up gain, which a
  // meter does not count as reduction.
  const auto squashed = Render(
      {"in.wav", "s.wav", "--set", "Threshold ch1=-40", "--set", "Ratio ch1=100", "--set", "Makeup Gain ch2=12"});
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  ASSERT_EQ(squashed.status, 0) << squashed.err;
  // The loud steps of the input are 0.8 in amplitude: -1.9 dBFS peak.
  EXPECT_NE(squashed.out.find("input:  peak -1.9 dBFS"), std::string::npos) << squashed.out;
  // NaN for a missing label makes every comparison false, so both the greater-than and the
  // less-than checks fail if the summary's wording changes.
  auto figure = [](const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    return at == std::string::npos ? NAN : std::atof(text.c_str() + at + label.size());
  };
  // The peaks stand about 38 dB above the threshold of -40, and a ratio of 100 takes nearly all of
  // that back; 20 dB leaves room for the attack and the way the level is measured.
  EXPECT_GT(figure(squashed.out, "left largest "), 20.0) << squashed.out;
  EXPECT_GT(figure(squashed.out, "left largest "), figure(squashed.out, "average ")) << squashed.out;
  EXPECT_LT(figure(squashed.out, "right largest "), 0.5) << squashed.out;
  // Default settings hardly touch this input: no start-up makes a headline.
  EXPECT_LT(figure(quiet.out, "left largest "), 0.5) << quiet.out;
  EXPECT_LT(figure(quiet.out, "right largest "), 0.5) << quiet.out;
}

TEST_F(RenderFixture, AMillisecondFileStillReportsItsSpeed) {
  WriteInput("click.wav", kFloatWav, 44100, 2, 44);
  const auto result = Render({"click.wav", "out.wav"});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto at = result.out.find("s (");
  // Must stop the test here: adding 3 to npos would wrap around and read the number from the wrong
  // place.
  ASSERT_NE(at, std::string::npos) << result.out;
  // Setting up and measuring outlast 1 ms of audio: a fraction, not "0".
  const double times = std::atof(result.out.c_str() + at + 3);
  EXPECT_GT(times, 0.0) << result.out;
  EXPECT_NE(result.out.find(" times real time)"), std::string::npos) << result.out;
}

TEST_F(RenderFixture, StateIsSavedAndRestored) {
  WriteInput("in.wav", kFloatWav, 44100, 2, 8000);
  // One value from inside a range and one switch, so that both kinds are seen to survive the trip
  // through the file.
  ASSERT_EQ(Render({"in.wav", "set.wav", "--set", "Threshold ch1=-20", "--set", "Link channels=on", "--save-state",
                    "preset.bin"})
                .status,
            0);
  using Chunk = GoldenStateChunk;
  // The index is the parameter's ID, the same number that --set accepts: 1 is the channel link and
  // 6 is Threshold ch1.
  constexpr std::size_t kLink = Chunk::ValueOffset(1);
  constexpr std::size_t kThreshold1 = Chunk::ValueOffset(6);
  const StateBytes chunk = StateFile(mDir / "preset.bin");
  ASSERT_EQ(chunk.size(), Chunk::kBytes);
  // Values travel normalised, as from any host: exact up to rounding.
  EXPECT_NEAR(DoubleAt(chunk, kThreshold1), -20.0, 1e-9);
  EXPECT_EQ(DoubleAt(chunk, kLink), 1.0);

  // The restored state sounds like the settings that made it, and --set
  // given with --state wins over the state.
  const Sound fromSettings = SoundFiles::Read(mDir / "set.wav");
  EXPECT_EQ(RenderOk({"in.wav", "restored.wav", "--state", "preset.bin"}, "restored.wav").samples,
            fromSettings.samples);
  ASSERT_EQ(
      Render({"in.wav", "x.wav", "--state", "preset.bin", "--set", "Threshold ch1=-10", "--save-state", "second.bin"})
          .status,
      0);
  const StateBytes second = StateFile(mDir / "second.bin");
  ASSERT_EQ(second.size(), Chunk::kBytes);
  EXPECT_NEAR(DoubleAt(second, kThreshold1), -10.0, 1e-9);
  // The link was not named in the second run, so its 1.0 can only come from the loaded state:
  // --set changes single values and does not start again from defaults.
  EXPECT_EQ(DoubleAt(second, kLink), 1.0);
}

// A preset file carries what --save-state saves, under the module's class ID
// and a name; taken back with --preset it sounds the same, and --set goes on
// top of it.
TEST_F(RenderFixture, PresetFilesAreSavedAndRestored) {
  WriteInput("in.wav", kFloatWav, 44100, 2, 8000);
  // The name holds an apostrophe, double quotes and an ampersand, which XML has to escape. Saving
  // the raw state in the same run gives the bytes the preset is held against.
  ASSERT_EQ(Render({"in.wav", "set.wav", "--set", "Threshold ch1=-20", "--set", "Link channels=on", "--save-state",
                    "set.bin", "--save-preset", "set.vstpreset", "--preset-name", "Tom's \"Loud\" & proud"})
                .status,
            0);
  const StateBytes file = StateFile(mDir / "set.vstpreset");
  const vst3host::VstPreset preset = vst3host::VstPresetFile::Parse(file.data(), file.size());
  EXPECT_EQ(preset.classId, kGoldenClassIdHex);
  // The plug-in's settings travel in the controller's chunk, so the component's stays empty.
  EXPECT_TRUE(preset.component.empty());
  EXPECT_EQ(preset.controller, StateFile(mDir / "set.bin"));
  const auto info = vst3host::PresetMetaInfo::FromXml(preset.metaInfo);
  EXPECT_EQ(info.name, "Tom's \"Loud\" & proud");
  EXPECT_EQ(info.plugInName, "FendleStereoCompressor");
  EXPECT_EQ(info.plugInCategory, "Fx|Dynamics");

  const auto restored = Render({"in.wav", "restored.wav", "--preset", "set.vstpreset"});
  ASSERT_EQ(restored.status, 0) << restored.err;
  // The summary shows the name as typed, not in its escaped XML form, followed by the path it was
  // loaded from.
  EXPECT_NE(restored.out.find("preset: \"Tom's \"Loud\" & proud\" from set.vstpreset\n"), std::string::npos)
      << restored.out;
  EXPECT_EQ(SoundFiles::Read(mDir / "restored.wav").samples, SoundFiles::Read(mDir / "set.wav").samples);

  // A batch takes and saves presets the same way.
  const auto batch =
      Render({"in.wav", "--out-dir", "batch", "--preset", "set.vstpreset", "--save-preset", "b.vstpreset"});
  ASSERT_EQ(batch.status, 0) << batch.err;
  // The batch keeps the input's file name inside its output folder.
  EXPECT_EQ(SoundFiles::Read(mDir / "batch/in.wav").samples, SoundFiles::Read(mDir / "set.wav").samples);
  const StateBytes batchFile = StateFile(mDir / "b.vstpreset");
  EXPECT_EQ(vst3host::VstPresetFile::Parse(batchFile.data(), batchFile.size()).controller, StateFile(mDir / "set.bin"));

  // Without --preset-name the preset is called after its file.
  ASSERT_EQ(Render({"in.wav", "x.wav", "--preset", "set.vstpreset", "--set", "Threshold ch1=-10", "--save-preset",
                    "quieter.vstpreset", "--save-state", "quieter.bin"})
                .status,
            0);
  const StateBytes second = StateFile(mDir / "quieter.vstpreset");
  const vst3host::VstPreset quieter = vst3host::VstPresetFile::Parse(second.data(), second.size());
  // The name comes from the new file and is not inherited from set.vstpreset, whose own name would
  // otherwise stick to a changed sound.
  EXPECT_EQ(vst3host::PresetMetaInfo::FromXml(quieter.metaInfo).name, "quieter");
  EXPECT_EQ(quieter.controller, StateFile(mDir / "quieter.bin"));
  EXPECT_NEAR(DoubleAt(quieter.controller, GoldenStateChunk::ValueOffset(6)), -10.0, 1e-9);
  EXPECT_EQ(DoubleAt(quieter.controller, GoldenStateChunk::ValueOffset(1)), 1.0);
}

// The factory presets as hosts get them: each loads, and the plug-in saves
// back exactly the state the file holds, so the generator writes the
// plug-in's own layout.
TEST_F(RenderFixture, EveryFactoryPresetLoadsAndSavesBackItsOwnState) {
  WriteInput("in.wav", kFloatWav, 44100, 2, 2000);
  int count = 0;
  // The order of a directory iterator is unspecified, so each pass stands alone and simply
  // overwrites the previous back.bin. A file in this folder that is no preset would make Parse
  // throw and fail the test.
  for (const auto& entry : std::filesystem::directory_iterator(FENDLE_SOURCE_DIR "/plugin/resources/presets")) {
    SCOPED_TRACE(entry.path().string());
    const StateBytes file = StateFile(entry.path().string());
    const vst3host::VstPreset preset = vst3host::VstPresetFile::Parse(file.data(), file.size());
    const auto result = Render({"in.wav", "out.wav", "--preset", entry.path().string(), "--save-state", "back.bin"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto info = vst3host::PresetMetaInfo::FromXml(preset.metaInfo);
    // Ties the file name to the name stored inside, as in "Drum Bus Glue.vstpreset", so that a
    // renamed file cannot drift from what the summary shows.
    EXPECT_EQ(entry.path().stem().string(), info.name);
    EXPECT_FALSE(info.character.empty());
    EXPECT_NE(result.out.find("preset: \"" + info.name + "\""), std::string::npos) << result.out;
    EXPECT_EQ(StateFile(mDir / "back.bin"), preset.controller);
    ++count;
  }
  // A loop over an empty folder would pass without checking a single preset; the lower bound
  // prevents that and leaves room for more.
  EXPECT_GE(count, 6);
}

TEST_F(RenderFixture, ListsParametersAsAHostShowsThem) {
  const auto result = Render({"--list-params"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string& text = result.out;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20) << text;  // header and 19 entries
  // Looks for each text anywhere in the listing, so column widths and order can change without
  // breaking the test.
  for (const char* expected : {"Bypass", "Preset", "Middle/Side processing", "off | on", "Threshold ch1", "dB",
                               "-40 to 0", "Attack ch1", "ms", "Dry/Wet", "1.00"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  }
  // No input is named here either, but the listing must take the place of the demo render, which
  // would leave a file.
  EXPECT_TRUE(mDir.Files().empty()) << "listing writes nothing";
}

TEST_F(RenderFixture, ProgressBarOnlyOnATerminal) {
  ChildProcess::Options options;
  options.workingDirectory = mDir.Path().string();
  // Gives the child a terminal, where the other tests capture its output and expect no bar. The
  // bar is then looked for in out, together with the rest of what the terminal received.
  const auto result = ChildProcess::RunOnTerminal({kRender, "--module", kBundle}, options);
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find("rendering ["), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("100.0%"), std::string::npos) << result.out;
}

}  // namespace
