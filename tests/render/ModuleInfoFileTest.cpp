// The bundle's Contents/Resources as hosts read them before loading the
// module: moduleinfo.json checked field by field against what the module's
// factory answers (the rules of the SDK's own validation), in the JSON5 form
// the SDK writes, and the snapshot a picture of the editor.
#include "tests/common/GoldenClassId.h"
#include "tools/vst3host/InterfacePtr.h"
#include "tools/vst3host/Utf16.h"
#include "tools/vst3host/VstModule.h"

#include <gtest/gtest.h>
#include <png.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kResources = fs::path(FENDLE_BUNDLE_PATH) / "Contents" / "Resources";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// JSON5 as the SDK writes it is JSON with a comma after every member: drop
// the commas before a closing bracket, outside strings.
std::string WithoutTrailingCommas(const std::string& text) {
  std::string out;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      out += c;
      if (c == '\\' && i + 1 < text.size()) out += text[++i];
      if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    if (c == ',') {
      const auto next = text.find_first_not_of(" \n\r\t", i + 1);
      if (next != std::string::npos && (text[next] == '}' || text[next] == ']')) continue;
    }
    out += c;
  }
  return out;
}

template <std::size_t N>
std::string Fixed(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

TEST(ModuleInfoFile, IsJson5AsTheSdkWritesIt) {
  const std::string text = ReadText(kResources / "moduleinfo.json");
  ASSERT_FALSE(text.empty());
  std::istringstream lines(text);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    SCOPED_TRACE(line);
    const auto indent = line.find_first_not_of(' ');
    ASSERT_NE(indent, std::string::npos);
    EXPECT_EQ(indent % 2, 0u);
    const char last = line.back();
    // Members end in a comma; only openings end in a bracket, and the
    // outermost closing bracket stands alone.
    EXPECT_TRUE(last == ',' || last == '{' || last == '[' || (indent == 0 && line == "}")) << line;
  }
  EXPECT_GT(count, 20);
}

TEST(ModuleInfoFile, SaysWhatTheModuleAnswers) {
  const auto json = nlohmann::json::parse(WithoutTrailingCommas(ReadText(kResources / "moduleinfo.json")));
  const vst3host::VstModule module(FENDLE_BUNDLE_PATH);
  vst3::IPluginFactory& factory = *module.Factory();

  EXPECT_EQ(json.at("Name"), "FendleStereoCompressor");
  vst3::PFactoryInfo info{};
  ASSERT_EQ(factory.getFactoryInfo(&info), vst3::kResultOk);
  const auto& factoryInfo = json.at("Factory Info");
  EXPECT_EQ(factoryInfo.at("Vendor"), Fixed(info.vendor));
  EXPECT_EQ(factoryInfo.at("URL"), Fixed(info.url));
  EXPECT_EQ(factoryInfo.at("E-Mail"), Fixed(info.email));
  EXPECT_EQ(factoryInfo.at("Flags").at("Unicode"), (info.flags & 16) != 0);
  EXPECT_EQ(factoryInfo.at("Flags").at("Classes Discardable"), (info.flags & 1) != 0);
  EXPECT_EQ(factoryInfo.at("Flags").at("Component Non Discardable"), (info.flags & 8) != 0);

  const auto& classes = json.at("Classes");
  ASSERT_EQ(classes.size(), static_cast<std::size_t>(factory.countClasses()));
  auto factory3 = vst3host::QueryInterface<vst3::IPluginFactory3>(&factory);
  ASSERT_TRUE(factory3);
  vst3::PClassInfoW w{};
  ASSERT_EQ(factory3->getClassInfoUnicode(0, &w), vst3::kResultOk);
  const auto& c = classes.at(0);
  EXPECT_EQ(c.at("CID"), kGoldenClassIdHex);
  EXPECT_EQ(c.at("CID"), vst3::uidText(w.cid).c_str());
  EXPECT_EQ(c.at("Category"), Fixed(w.category));
  EXPECT_EQ(c.at("Name"), vst3host::FromUtf16(w.name, 64));
  EXPECT_EQ(c.at("Vendor"), vst3host::FromUtf16(w.vendor, 64));
  EXPECT_EQ(c.at("Version"), vst3host::FromUtf16(w.version, 64));
  EXPECT_EQ(c.at("SDKVersion"), vst3host::FromUtf16(w.sdkVersion, 64));
  EXPECT_EQ(json.at("Version"), c.at("Version"));
  EXPECT_EQ(c.at("Sub Categories"), nlohmann::json::array({"Fx", "Dynamics"}));
  EXPECT_EQ(Fixed(w.subCategories), "Fx|Dynamics");
  EXPECT_EQ(c.at("Class Flags"), w.classFlags);
  EXPECT_EQ(c.at("Cardinality"), w.cardinality);

  // Each snapshot is named after the class ID and shows the editor at its
  // scale.
  const auto& snapshots = c.at("Snapshots");
  ASSERT_EQ(snapshots.size(), 2u);
  const struct {
    int scale;
    const char* suffix;
  } expected[] = {{1, "_snapshot.png"}, {2, "_snapshot_2.0x.png"}};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(snapshots.at(i).at("Scale Factor"), expected[i].scale);
    const std::string path = snapshots.at(i).at("Path");
    EXPECT_EQ(path, std::string("Snapshots/") + kGoldenClassIdHex + expected[i].suffix);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (kResources / path).string().c_str())) << path;
    EXPECT_EQ(image.width, 645u * static_cast<unsigned>(expected[i].scale)) << path;
    EXPECT_EQ(image.height, 200u * static_cast<unsigned>(expected[i].scale)) << path;
    png_image_free(&image);
  }
}

}  // namespace
