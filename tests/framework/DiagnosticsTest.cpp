/*
 * Checks how swallowed exceptions are recorded: a count and a latest reason for each kind, and a
 * line on stderr where logging is compiled in and switched on. TestPlug provokes the handler
 * failures; on the audio thread a failure is merely counted and left for a later Report() to
 * write. The counters outlive a single test, so the tests compare them with values read
 * beforehand.
 */
#include "framework/Diagnostics.h"
#include "tests/framework/LogEnvironment.h"
#include "tests/framework/TestPlug.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using D = Diagnostics;
using T = TestPlug;

}  // namespace

TEST(Diagnostics, AHandlerFailureIsCountedWithItsReasonAndWrittenOnlyInDevelopmentBuilds) {
  const LogEnvironment log;
  TestPlug plug;
  plug.throwAt = T::kTime;
  const unsigned before = D::Count(D::kHandlerFailure);
  const unsigned hostCalls = D::Count(D::kHostCallFailure);

  testing::internal::CaptureStderr();
  plug.SetParameterFromGUI(T::kTime, 0.5);
  const std::string written = testing::internal::GetCapturedStderr();

  EXPECT_EQ(D::Count(D::kHandlerFailure), before + 1);
  EXPECT_EQ(D::Count(D::kHostCallFailure), hostCalls) << "each kind counts apart";
  EXPECT_EQ(D::LastReason(D::kHandlerFailure), "rejected setting");
  if (FENDLE_DEV_LOG) {
    EXPECT_EQ(written, "fendle: the plug-in's handler threw: rejected setting\n");
  } else {
    EXPECT_EQ(written, "") << "a shipped build writes nothing, whatever the environment says";
  }
}

TEST(Diagnostics, TheAudioThreadOnlyCountsAndALaterReportWritesOneLine) {
  const LogEnvironment log;
  TestPlug plug;
  plug.throwAt = T::kLevel;
  const unsigned before = D::Count(D::kHandlerFailure);
  D::Report();  // nothing left over from earlier tests

  testing::internal::CaptureStderr();
  std::thread audio([&] {
    for (int i = 0; i < 3; ++i) {
      plug.NotifyOnAudioThread(T::kLevel);
    }
  });
  // All three failures must have happened before the capture ends and the count is read.
  audio.join();
  const std::string fromAudio = testing::internal::GetCapturedStderr();
  EXPECT_EQ(fromAudio, "") << "no I/O on the audio thread";
  EXPECT_EQ(D::Count(D::kHandlerFailure), before + 3);
  EXPECT_EQ(D::LastReason(D::kHandlerFailure), "rejected setting");

  testing::internal::CaptureStderr();
  D::Report();
  // The exact comparison below would fail if this second call wrote the line again.
  D::Report();  // reported once
  const std::string reported = testing::internal::GetCapturedStderr();
  if (FENDLE_DEV_LOG) {
    EXPECT_EQ(reported,
              "fendle: the plug-in's handler threw 3 time(s) on the audio thread, the latest: rejected setting\n");
  } else {
    EXPECT_EQ(reported, "");
  }
}

TEST(Diagnostics, ReasonsAreKeptShortAndUnknownKindsIgnored) {
  const LogEnvironment log(false);
  const std::string longReason(300, 'x');
  D::Swallowed(D::kHostCallFailure, longReason.c_str(), false);
  // Of the 300 characters 127 are kept.
  EXPECT_EQ(D::LastReason(D::kHostCallFailure), std::string(127, 'x'));
  // A null reason is accepted and replaces the earlier text with an empty one.
  D::Swallowed(D::kHostCallFailure, nullptr, false);
  EXPECT_EQ(D::LastReason(D::kHostCallFailure), "");

  const unsigned handler = D::Count(D::kHandlerFailure);
  const unsigned hostCalls = D::Count(D::kHostCallFailure);
  // kNumKinds is not a kind itself: passing it must touch neither real counter, whichever way the
  // last argument is set.
  D::Swallowed(D::kNumKinds, "none", false);
  D::Swallowed(D::kNumKinds, "none", true);
  EXPECT_EQ(D::Count(D::kHandlerFailure), handler);
  EXPECT_EQ(D::Count(D::kHostCallFailure), hostCalls);
  EXPECT_EQ(D::Count(D::kNumKinds), 0u);
  EXPECT_EQ(D::LastReason(D::kNumKinds), "");
}

TEST(Diagnostics, WithoutTheSwitchNothingIsWritten) {
  // Removes the variable, so a build with FENDLE_DEV_LOG must stay silent too, both at the failure
  // and in Report().
  const LogEnvironment log(false);
  TestPlug plug;
  plug.throwAt = T::kMix;
  testing::internal::CaptureStderr();
  plug.SetParameterFromGUI(T::kMix, 0.5);
  D::Report();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Diagnostics, OutOfMemoryIsTheCallersToReportAndNotCounted) {
  TestPlug plug;
  plug.outOfMemoryAt = T::kMix;
  const unsigned before = D::Count(D::kHandlerFailure);
  // std::bad_alloc reaches the caller, unlike the handler failure in the first test, which does
  // not leave SetParameterFromGUI.
  EXPECT_THROW(plug.SetParameterFromGUI(T::kMix, 0.5), std::bad_alloc);
  EXPECT_EQ(D::Count(D::kHandlerFailure), before);
}
