// The fendle script as a new user meets it: help before anything is
// installed or built, and usage from any folder.

#include "tests/render/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kScript = FENDLE_SOURCE_DIR "/fendle";

TEST(FendleScript, RenderHelpShowsTheOptionsWithoutBuildingAndMatchesTheProgram) {
  // An environment without the build tools: help must not need them.
  ChildProcess::Options bare;
  bare.clearEnvironment = true;
  bare.env["PATH"] = "/usr/bin:/bin";
  bare.timeoutSeconds = 20;
  const auto script = ChildProcess::Run({kScript, "render", "--help"}, bare);
  ASSERT_EQ(script.status, 0) << script.err;
  EXPECT_TRUE(script.err.empty()) << script.err;
  EXPECT_EQ(script.out.rfind("usage: ./fendle render", 0), 0u) << script.out;
  const auto program = ChildProcess::Run({FENDLE_RENDER_PATH, "--help"});
  ASSERT_EQ(program.status, 0);
  // The same option list after the lines that name the command.
  auto options = [](const std::string& text) { return text.substr(text.find("Renders IN")); };
  EXPECT_EQ(options(script.out), options(program.out));
  for (const char* option : {"--plot", "--report", "--out-dir", "-j, --jobs", "--set", "--state"}) {
    EXPECT_NE(script.out.find(option), std::string::npos) << option;
  }
}

TEST(FendleScript, WithoutACommandOrWithAnUnknownOneFromAnotherFolderItShowsTheUsage) {
  ChildProcess::Options options;
  options.workingDirectory = FENDLE_SOURCE_DIR "/tools";
  const auto result = ChildProcess::Run({"../fendle"}, options);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("./fendle render"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("./fendle test"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("sed:"), std::string::npos) << result.err;
  const auto unknown = ChildProcess::Run({"../fendle", "nonsense"}, options);
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err.rfind("fendle: unknown command \"nonsense\"\n", 0), 0u) << unknown.err;
  EXPECT_NE(unknown.err.find("./fendle render"), std::string::npos) << unknown.err;
  const auto help = ChildProcess::Run({"../fendle", "--help"}, options);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("./fendle bench"), std::string::npos) << help.out;
}

}  // namespace
