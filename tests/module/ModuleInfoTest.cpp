// The bundle's moduleinfo.json is what the module in it answers. The Windows
// bundles take theirs from the Linux build (the same facts, the same class ID
// text); under Wine this checks it against what the DLL itself says.
#include "tests/common/GoldenClassId.h"
#include "tests/module/PluginHost.h"
#include "tools/vst3host/ModuleInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(ModuleInfo, TheBundlesFileIsWhatItsModuleAnswers) {
  const fs::path resources = fs::path(FENDLE_BUNDLE_PATH) / "Contents" / "Resources";
  std::ifstream in(resources / "moduleinfo.json", std::ios::binary);
  ASSERT_TRUE(in) << "no moduleinfo.json in " << resources.string();
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto answered =
      vst3host::ModuleInfo::Read(*moduletest::Module().Factory(), "FendleStereoCompressor", resources.string());
  EXPECT_EQ(file, answered.ToJson5());
  ASSERT_EQ(answered.classes.size(), 1u);
  EXPECT_EQ(answered.classes[0].cid, kGoldenClassIdHex);
  ASSERT_FALSE(answered.classes[0].snapshots.empty());
  EXPECT_EQ(answered.classes[0].snapshots[0].path, std::string("Snapshots/") + kGoldenClassIdHex + "_snapshot.png");
}

}  // namespace
