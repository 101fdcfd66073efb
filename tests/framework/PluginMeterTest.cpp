/*
 * Checks the meters a plug-in shows its level or reduction with. A meter is declared with a range,
 * then takes one value after another through Publish(), limited to that range. Value() gives the
 * latest, while TakePeak() gives the largest since the previous TakePeak() and so changes what the
 * next one returns. Rest() puts the value back to the low end of the range.
 */
#include "framework/PluginMeter.h"

#include "tests/framework/TestPlug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PluginMeter, PublishedValuesAreLimitedToTheDeclaredRange) {
  PluginMeter meter;
  meter.Declare("Reduction", "dB", 0.0, 40.0);
  EXPECT_STREQ(meter.Name(), "Reduction");
  EXPECT_STREQ(meter.Unit(), "dB");
  EXPECT_EQ(meter.Value(), 0.0) << "a declared meter starts at rest";
  struct Case {
    double published;
    double read;
  };
  const Case cases[] = {{12.5, 12.5}, {-3.0, 0.0},  {41.0, 40.0}, {1e300, 40.0},
                        {kInf, 40.0}, {-kInf, 0.0}, {kNaN, 0.0}};
  for (const Case& c : cases) {
    meter.Publish(c.published);
    EXPECT_EQ(meter.Value(), c.read) << c.published;
  }
}

TEST(PluginMeter, TheReaderTakesTheLargestValueSinceItLastLookedOrElseTheLastBlocks) {
  PluginMeter meter;
  meter.Declare("Level", "dB", -60.0, 0.0);
  EXPECT_EQ(meter.TakePeak(), -60.0) << "nothing published: the value at rest";
  // Value() must follow the last of these, -20, and the first TakePeak() the largest, -6.
  for (double v : {-30.0, -6.0, -20.0}) {
    meter.Publish(v);
  }
  EXPECT_EQ(meter.Value(), -20.0);
  EXPECT_EQ(meter.TakePeak(), -6.0) << "the peak between two looks is not missed";
  EXPECT_EQ(meter.TakePeak(), -20.0) << "no block since: the last block's value, not the value at rest";
  meter.Publish(-40.0);
  // The look before has used up the old peak; otherwise -20 would still win over -40.
  EXPECT_EQ(meter.TakePeak(), -40.0) << "a lower value after a look is the new peak";
  meter.Publish(-10.0);
  // Resting changes the value at once but keeps the unread peak of -10 for one more look.
  meter.Rest();
  EXPECT_EQ(meter.Value(), -60.0);
  EXPECT_EQ(meter.TakePeak(), -10.0) << "a peak before the meter came to rest is still shown once";
  EXPECT_EQ(meter.TakePeak(), -60.0);
}

TEST(PluginMeter, APlugInDeclaresItsMetersOnceAndRestsThemAll) {
  TestPlug plug;
  EXPECT_EQ(plug.NMeters(), 0);
  EXPECT_EQ(plug.MeterAt(0), nullptr);
  plug.RestMeters();  // nothing to rest: no harm
  plug.DeclareMeters(2);
  // Ignored: making the meters anew would leave pointers from MeterAt() dangling.
  plug.DeclareMeters(5);
  ASSERT_EQ(plug.NMeters(), 2) << "only the first declaration counts: readers may hold the meters";
  EXPECT_EQ(plug.MeterAt(-1), nullptr);
  EXPECT_EQ(plug.MeterAt(2), nullptr);
  plug.MeterAt(0)->Declare("A", "dB", 0.0, 40.0);
  plug.MeterAt(1)->Declare("B", "dB", 0.0, 40.0);
  plug.MeterAt(0)->Publish(3.0);
  plug.MeterAt(1)->Publish(4.0);
  plug.RestMeters();
  EXPECT_EQ(plug.MeterAt(0)->Value(), 0.0);
  // Goes through a const plug-in, so that reading a meter needs no write access.
  EXPECT_EQ(static_cast<const TestPlug&>(plug).MeterAt(1)->Value(), 0.0);
}

}  // namespace
