/*
 * Drives failures through process and through the Guarded wrappers, and checks that Diagnostics
 * counts them at once, while their text waits for a later call outside process. The first test
 * runs one block of a plug-in that fails twice in it; the second throws straight into Guarded and
 * GuardedValue. Both read the counters first and check only what was added to them.
 */
#include "adapters/vst3/Guarded.h"
#include "adapters/vst3/IPlugVST3.h"
#include "framework/Diagnostics.h"
#include "tests/common/StereoProcessData.h"
#include "tests/framework/LogEnvironment.h"
#include "tests/framework/TestPlug.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace vst3;

namespace {

using D = Diagnostics;

// Each block runs the handler, which throws, and then fails itself.
class FailingPlug final : public IPlugVST3 {
public:
  FailingPlug() : IPlugVST3(IPlugInstanceInfo{}, TestPlug::Config()) {}
  void ParamChanged(int) override { throw std::out_of_range("rejected setting"); }
  void ProcessDoubles(double**, double**, int) override {
    // The handler's exception must end inside this call, counted as kHandlerFailure; otherwise the
    // throw below would never be reached and kHostCallFailure would not rise by its own 1.
    NotifyParamChanged(0);
    throw std::runtime_error("block refused");
  }
};

}  // namespace

TEST(AdapterDiagnostics, FailuresInProcessAreCountedAndWrittenOnlyAtTheNextUiThreadCall) {
  const LogEnvironment log;
  auto* plug = new FailingPlug;
  ASSERT_EQ(plug->initialize(nullptr), kResultOk);
  ProcessSetup setup{kRealtime, kSample32, 64, 48000.0};
  ASSERT_EQ(plug->setupProcessing(&setup), kResultOk);
  ASSERT_EQ(plug->setActive(true), kResultOk);
  // Whatever still waits to be written goes out before the captures start: the text expected below
  // holds these two failures alone, at 1 time each.
  D::Report();
  const unsigned handler = D::Count(D::kHandlerFailure);
  const unsigned hostCalls = D::Count(D::kHostCallFailure);

  float left[64] = {};
  float right[64] = {};
  float* channels[] = {left, right};
  StereoProcessData call(channels, channels, 64);
  testing::internal::CaptureStderr();
  EXPECT_EQ(plug->process(&call.data), kInternalError);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no I/O inside process";
  EXPECT_EQ(D::Count(D::kHandlerFailure), handler + 1);
  EXPECT_EQ(D::Count(D::kHostCallFailure), hostCalls + 1);
  EXPECT_EQ(D::LastReason(D::kHostCallFailure), "block refused");

  testing::internal::CaptureStderr();
  EXPECT_EQ(plug->setActive(false), kResultOk);
  const std::string reported = testing::internal::GetCapturedStderr();
  // Only the text depends on FENDLE_DEV_LOG; the counts checked above are the same either way.
  if (FENDLE_DEV_LOG) {
    EXPECT_EQ(reported,
              "fendle: the plug-in's handler threw 1 time(s) on the audio thread, the latest: rejected setting\n"
              "fendle: a host call failed 1 time(s) on the audio thread, the latest: block refused\n");
  } else {
    EXPECT_EQ(reported, "");
  }
  plug->terminate();
  static_cast<IComponent*>(plug)->release();
}

TEST(AdapterDiagnostics, GuardedCountsWhatItSwallowsButNotOutOfMemory) {
  const LogEnvironment log(false);
  const unsigned before = D::Count(D::kHostCallFailure);
  EXPECT_EQ(Guarded([]() -> tresult { throw std::logic_error("bad call"); }), kInternalError);
  EXPECT_EQ(D::LastReason(D::kHostCallFailure), "bad call");
  // An int carries no message, so a fixed text takes the place of the reason.
  EXPECT_EQ(Guarded([]() -> tresult { throw 7; }), kInternalError);
  EXPECT_EQ(D::LastReason(D::kHostCallFailure), "an exception of no standard type");
  // With no result code to return, the caller gets the fallback it passed in, 0.5.
  EXPECT_EQ(GuardedValue(0.5, []() -> double { throw std::runtime_error("no value"); }), 0.5);
  EXPECT_EQ(D::Count(D::kHostCallFailure), before + 3);

  EXPECT_EQ(Guarded([]() -> tresult { throw std::bad_alloc(); }), kOutOfMemory);
  EXPECT_EQ(Guarded([] { return kResultOk; }), kResultOk);
  EXPECT_EQ(D::Count(D::kHostCallFailure), before + 3) << "the host hears of these";
}
