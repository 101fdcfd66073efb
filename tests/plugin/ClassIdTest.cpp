#include "plugin/PluginIdentity.h"
#include "tests/common/GoldenClassId.h"
#include "vst3/Types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using vst3::UidLayout;

vst3::Uid ClassIdIn(UidLayout layout) {
  const auto& w = PluginIdentity::kClassIdWords;
  return vst3::makeUid(w[0], w[1], w[2], w[3], layout);
}

// A project saved on Windows must find the plug-in on Linux and the other
// way round: both platforms' bytes come from the one set of words, and each,
// read with its platform's layout, is the text hosts store.
TEST(ClassId, EveryPlatformsBytesGiveTheSameTextFromOneDefinition) {
  const vst3::Uid windows = ClassIdIn(UidLayout::kCom);
  const vst3::Uid elsewhere = ClassIdIn(UidLayout::kBigEndian);
  EXPECT_EQ(std::memcmp(windows.bytes, kGoldenClassIdWindows, 16), 0);
  EXPECT_EQ(std::memcmp(elsewhere.bytes, kGoldenClassIdBigEndian, 16), 0);
  EXPECT_STREQ(vst3::uidText(windows.bytes, UidLayout::kCom).c_str(), kGoldenClassIdHex);
  EXPECT_STREQ(vst3::uidText(elsewhere.bytes, UidLayout::kBigEndian).c_str(), kGoldenClassIdHex);
  // Read with the wrong layout, Windows' bytes give the text that lost
  // projects between platforms.
  EXPECT_STREQ(vst3::uidText(windows.bytes, UidLayout::kBigEndian).c_str(), "0DE7AEF2DE004E4F516F72766B6F6F32");
}

TEST(ClassId, TheLastTwoWordsAreTheManufacturerAndPluginCodes) {
  const vst3::Uid windows = ClassIdIn(UidLayout::kCom);
  EXPECT_EQ(std::string(windows.bytes + 8, 8), "Qorvkoo2");
}

// The layout rule on identifiers whose bytes are published for both
// platforms: IComponent's.
TEST(ClassId, TheLayoutsMatchAPublishedInterfaceIdentifier) {
  const unsigned char com[16] = {0x31, 0xFF, 0x31, 0xE8, 0xD5, 0xF2, 0x01, 0x43,
                                 0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
  const unsigned char big[16] = {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01,
                                 0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
  const vst3::Uid a = vst3::makeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802, UidLayout::kCom);
  const vst3::Uid b = vst3::makeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802, UidLayout::kBigEndian);
  EXPECT_EQ(std::memcmp(a.bytes, com, 16), 0);
  EXPECT_EQ(std::memcmp(b.bytes, big, 16), 0);
  EXPECT_STREQ(vst3::uidText(a.bytes, UidLayout::kCom).c_str(), "E831FF31F2D54301928EBBEE25697802");
}

}  // namespace
