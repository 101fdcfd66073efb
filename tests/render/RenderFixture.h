/*
 * Gives the render tests a scratch folder, a way to write test inputs into it and a way to run the
 * renderer there. Since the child works inside that folder, arguments can be bare file names,
 * while the tests themselves reach the same files through mDir.
 */
#pragma once
#include "tests/render/ChildProcess.h"
#include "tests/render/ScratchDir.h"
#include "tests/render/SoundFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs the built fendle-render on the built bundle, in a scratch folder.
class RenderFixture : public testing::Test {
protected:
  static constexpr const char* kRender = FENDLE_RENDER_PATH;
  static constexpr const char* kBundle = FENDLE_BUNDLE_PATH;

  ChildProcess::Result Render(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{kRender, "--module", kBundle};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess::Options options;
    options.workingDirectory = mDir.Path().string();
    return ChildProcess::Run(argv, options);
  }

  // Renders and requires success; returns the written file.
  Sound RenderOk(const std::vector<std::string>& args, const std::string& output) const {
    const auto result = Render(args);
    EXPECT_EQ(result.status, 0) << result.err;
    // gtest's ASSERT macros need a void function, so a failed render is recorded above and an
    // empty Sound returned.
    if (result.status != 0) return {};
    return SoundFiles::Read(mDir / output);
  }

  std::string WriteInput(const std::string& name, int format, int rate, int channels, long long frames) const {
    SoundFiles::Write(mDir / name, format, rate, channels, SoundFiles::SteppedTone(rate, channels, frames));
    return mDir / name;
  }

  ScratchDir mDir;
};
