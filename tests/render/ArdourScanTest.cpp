// Ardour's own VST3 scanner indexes the built bundle: a real third-party
// host's loader, factory and bus queries against our module.

#include "tests/common/GoldenClassId.h"
#include "tests/render/ChildProcess.h"
#include "tests/render/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Fixed install locations; where the scanner is absent the test skips instead of failing.
constexpr const char* kScanner = "/usr/lib/ardour7/ardour-vst3-scanner";
constexpr const char* kArdourLibraries = "/usr/lib/ardour7";

// Finds an attribute's double-quoted value by plain text search. The leading space in the key
// stops "name" from matching the end of a longer attribute name. An absent or unterminated
// attribute gives "<missing>", which equals none of the expected values, so the comparison fails
// and prints it.
std::string Attribute(const std::string& element, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const auto at = element.find(key);
  if (at == std::string::npos) return "<missing>";
  const auto start = at + key.size();
  const auto end = element.find('"', start);
  return end == std::string::npos ? "<missing>" : element.substr(start, end - start);
}

// The start tags of every element with this name.
std::vector<std::string> StartTags(const std::string& xml, const std::string& name) {
  std::vector<std::string> tags;
  // The trailing space keeps longer element names that begin the same way from matching; it also
  // means a tag must have a space after its name to be found.
  const std::string open = "<" + name + " ";
  for (auto at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
    const auto end = xml.find('>', at);
    if (end == std::string::npos) break;
    tags.push_back(xml.substr(at, end - at + 1));
  }
  return tags;
}

TEST(ArdourScan, IndexesTheBundleAsAStereoDynamicsEffect) {
  if (!std::filesystem::exists(kScanner)) GTEST_SKIP() << "Ardour's VST3 scanner is not installed";
  const ScratchDir home;
  ChildProcess::Options options;
  // With a cleared environment the scan depends only on the three variables below. HOME is a
  // scratch directory, which keeps the user's own cache out of the test.
  options.clearEnvironment = true;
  options.env = {{"HOME", home.Path().string()}, {"LD_LIBRARY_PATH", kArdourLibraries}, {"PATH", "/usr/bin:/bin"}};
  options.timeoutSeconds = 60;
  const auto result = ChildProcess::Run({kScanner, "--force", FENDLE_BUNDLE_PATH}, options);
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  // A zero exit status is not enough: complaints in either stream fail the test too. The search is
  // case-sensitive, hence both spellings of error.
  for (const std::string* text : {&result.out, &result.err}) {
    EXPECT_EQ(text->find("[ERROR]"), std::string::npos) << *text;
    EXPECT_EQ(text->find("[Error]"), std::string::npos) << *text;
    EXPECT_EQ(text->find("[Warning]"), std::string::npos) << *text;
  }

  // The scanner keeps what it indexed in one XML cache file under HOME.
  std::vector<std::filesystem::path> caches;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path())) {
    if (entry.path().extension() == ".v3i") caches.push_back(entry.path());
  }
  // Must stop the test on failure, since the next line opens the first entry.
  ASSERT_EQ(caches.size(), 1u) << result.out << result.err;
  std::ifstream in(caches[0]);
  const std::string cache{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

  const std::vector<std::string> infos = StartTags(cache, "VST3Info");
  // One info element means the bundle offers a single indexed class.
  ASSERT_EQ(infos.size(), 1u) << cache;
  const std::string& info = infos[0];
  EXPECT_EQ(Attribute(info, "name"), "FendleStereoCompressor");
  EXPECT_EQ(Attribute(info, "category"), "Fx|Dynamics");
  // The class identifier: fixed bytes, then "Qorv" and "koo2".
  EXPECT_EQ(Attribute(info, "uid"), kGoldenClassIdHex);
  EXPECT_EQ(Attribute(info, "version"), "1.0.0");
  // Attribute returns text, so the counts are compared as strings. Together they describe plain
  // stereo in and out, with no auxiliary channels and no MIDI input.
  EXPECT_EQ(Attribute(info, "n_inputs"), "2");
  EXPECT_EQ(Attribute(info, "n_outputs"), "2");
  EXPECT_EQ(Attribute(info, "n_aux_inputs"), "0");
  EXPECT_EQ(Attribute(info, "n_aux_outputs"), "0");
  EXPECT_EQ(Attribute(info, "n_midi_inputs"), "0");
}

}  // namespace
