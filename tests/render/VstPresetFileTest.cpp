// The preset files hosts exchange, read and written by the host side's own
// code: the layout byte by byte, a container Ardour saved, hostile files.
#include "tests/ardour/ArdourSessionFile.h"
#include "tests/common/GoldenClassId.h"
#include "tests/common/GoldenStateChunk.h"
#include "tools/vst3host/PresetMetaInfo.h"
#include "tools/vst3host/VstPresetFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vst3host::PresetMetaInfo;
using vst3host::VstPreset;
using vst3host::VstPresetFile;
using Bytes = std::vector<std::uint8_t>;

// Reads a little-endian number by starting at its last, most significant byte: 8C 00 00 00 gives
// 140. The checked at() throws on a file that is too short, so the test fails instead of reading
// beyond the buffer.
std::uint64_t LittleAt(const Bytes& b, std::size_t at, int size) {
  std::uint64_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | b.at(at + static_cast<std::size_t>(i));
  return v;
}

std::string TextAt(const Bytes& b, std::size_t at, std::size_t size) {
  return std::string(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + size));
}

// The smallest preset that still fills two chunks: 140 bytes of controller state and 11 of XML,
// with the component left empty. The offsets in the tests below are derived from these sizes.
VstPreset Sample() {
  VstPreset preset;
  preset.classId = kGoldenClassIdHex;
  preset.hasController = true;
  preset.controller = GoldenStateChunk::Defaults();
  preset.metaInfo = "<MetaInfo/>";
  return preset;
}

TEST(VstPresetFile, WritesTheHeaderTheChunksAndTheListWhereHostsLookForThem) {
  const Bytes file = VstPresetFile::Compose(Sample());
  EXPECT_EQ(TextAt(file, 0, 4), "VST3");
  EXPECT_EQ(LittleAt(file, 4, 4), 1u);
  EXPECT_EQ(TextAt(file, 8, 32), kGoldenClassIdHex);
  // The header takes 4 bytes of magic, 4 of version, 32 of class ID and 8 for the list's offset,
  // 48 in all. State and XML follow, which puts the list at 199.
  const std::size_t list = 48 + 140 + 11;
  ASSERT_EQ(LittleAt(file, 40, 8), list);
  // The list has 8 bytes of its own, the tag and the count, then 20 per entry: 4 for the ID, 8 for
  // the offset and 8 for the size. That makes 267 bytes.
  ASSERT_EQ(file.size(), list + 8 + 3 * 20);
  EXPECT_EQ(TextAt(file, list, 4), "List");
  EXPECT_EQ(LittleAt(file, list + 4, 4), 3u);
  // An empty component state, the controller's 140 bytes, the XML.
  const struct {
    const char* id;
    std::uint64_t offset, size;
  } entries[] = {{"Comp", 48, 0}, {"Cont", 48, 140}, {"Info", 188, 11}};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t e = list + 8 + 20 * i;
    EXPECT_EQ(TextAt(file, e, 4), entries[i].id);
    EXPECT_EQ(LittleAt(file, e + 4, 8), entries[i].offset) << entries[i].id;
    EXPECT_EQ(LittleAt(file, e + 12, 8), entries[i].size) << entries[i].id;
  }
  EXPECT_EQ(Bytes(file.begin() + 48, file.begin() + 188), GoldenStateChunk::Defaults());
  EXPECT_EQ(TextAt(file, 188, 11), "<MetaInfo/>");

  const VstPreset back = VstPresetFile::Parse(file.data(), file.size());
  EXPECT_EQ(back.classId, kGoldenClassIdHex);
  EXPECT_TRUE(back.component.empty());
  EXPECT_TRUE(back.hasController);
  EXPECT_EQ(back.controller, GoldenStateChunk::Defaults());
  EXPECT_EQ(back.metaInfo, "<MetaInfo/>");
}

// Ardour keeps the plug-in in a session as this container with a "Cont"
// chunk only; a preset file is read the same way.
TEST(VstPresetFile, ReadsTheContainerArdourSavedInItsSession) {
  std::ifstream in(FENDLE_SOURCE_DIR "/tests/ardour/golden/FendleGolden.ardour", std::ios::binary);
  const std::string xml{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto container = ArdourSessionFile::Base64Decode(
      ArdourSessionFile::ElementText(ArdourSessionFile::ProcessorElement(xml, kGoldenClassIdHex), "chunk"));
  // Checks that decoding worked at all before the result is dereferenced.
  ASSERT_TRUE(container && !container->empty());
  const VstPreset preset = VstPresetFile::Parse(container->data(), container->size());
  EXPECT_EQ(preset.classId, kGoldenClassIdHex);
  EXPECT_TRUE(preset.component.empty());
  ASSERT_TRUE(preset.hasController);
  ASSERT_EQ(preset.controller.size(), GoldenStateChunk::kBytes);
  // Ratio ch1, as Ardour handed it over in single precision.
  EXPECT_NEAR(DoubleAt(preset.controller, GoldenStateChunk::ValueOffset(7)), 7.0, 1e-6);
}

TEST(VstPresetFile, RefusesEveryDamagedFileWithItsReason) {
  const Bytes good = VstPresetFile::Compose(Sample());
  const std::size_t list = 48 + 140 + 11;
  // Overwrites one little-endian field in a copy of the good file, so each case is wrong in a
  // single place and the reason can be pinned to it.
  auto with = [&](std::size_t at, std::uint64_t value, int size) {
    Bytes b = good;
    for (int i = 0; i < size; ++i) b.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
    return b;
  };
  Bytes lowerCaseId = good;
  // Byte 8 is the first digit of the class ID. This file is valid and is parsed after the table,
  // where the ID must come back in upper case.
  lowerCaseId[8] = 'f';
  Bytes notHex = good;
  notHex[20] = 'G';
  // The second list entry is Cont, with its offset 4 bytes in and its size 12 bytes in. For the
  // wrapping case, offset 48 plus size 2^64 - 21 comes to 27 in 64 bits, which looks as if it lay
  // inside the file; a check on the sum alone would accept it.
  const struct {
    const char* what;
    Bytes bytes;
    // The count 0x7FFFFFFF has to fail as a list that ends early, so it must be measured against
    // the bytes left before entries are read.
    const char* reason;
  } cases[] = {
      {"an empty file", {}, "not a VST3 preset"},
      {"a WAV file", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a VST3 preset"},
      {"the header cut short", Bytes(good.begin(), good.begin() + 30), "header ends early"},
      {"a class ID that is not hex", notHex, "class ID is not 32 hex digits"},
      {"the list cut off", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(list) + 20),
       "list ends early"},
      {"the list's offset past the end", with(40, good.size(), 8), "chunk list is not inside the file"},
      {"the list's offset inside the header", with(40, 12, 8), "chunk list is not inside the file"},
      {"the list's offset negative", with(40, ~0ull, 8), "chunk list is not inside the file"},
      {"no list where it points", with(40, 48, 8), "chunk list is damaged"},
      {"a count of chunks beyond the file", with(list + 4, 0x7FFFFFFF, 4), "list ends early"},
      {"a chunk running past the end", with(list + 8 + 20 + 12, good.size(), 8), "\"Cont\" is not inside the file"},
      {"a chunk whose end wraps around", with(list + 8 + 20 + 12, ~0ull - 20, 8), "\"Cont\" is not inside the file"},
      {"a chunk inside the header", with(list + 8 + 20 + 4, 8, 8), "\"Cont\" is not inside the file"},
  };
  for (const auto& c : cases) {
    try {
      // For the empty file data() may be null, so Parse has to look at the size first. An
      // exception of another type is not caught below and fails the test as well.
      VstPresetFile::Parse(c.bytes.data(), c.bytes.size());
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
    }
  }
  // Hosts compare the text without regard to case.
  EXPECT_EQ(VstPresetFile::Parse(lowerCaseId.data(), lowerCaseId.size()).classId, kGoldenClassIdHex);
}

TEST(PresetMetaInfo, WritesOneAttrPerKeyAndReadsBackAnyText) {
  PresetMetaInfo info;
  info.plugInName = "FendleStereoCompressor";
  info.plugInCategory = "Fx|Dynamics";
  // Contains all five characters that XML predefines entities for, so one name exercises the whole
  // escaping.
  info.name = "Tom's \"<Loud>\" & proud";
  info.character = "Glue";
  const std::string xml = info.ToXml();
  // Compares the literal text, so the order of the attributes is fixed as well as their values.
  EXPECT_NE(xml.find("<Attr id=\"MediaType\" value=\"VstPreset\" type=\"string\" flags=\"writeProtected\"/>"),
            std::string::npos);
  EXPECT_NE(xml.find("<Attr id=\"Name\" value=\"Tom&apos;s &quot;&lt;Loud&gt;&quot; &amp; proud\" type=\"string\" "
                     "flags=\"\"/>"),
            std::string::npos);
  EXPECT_EQ(xml.find("MusicalInstrument"), std::string::npos);
  const PresetMetaInfo back = PresetMetaInfo::FromXml(xml);
  EXPECT_EQ(back.name, info.name);
  EXPECT_EQ(back.plugInName, info.plugInName);
  EXPECT_EQ(back.plugInCategory, info.plugInCategory);
  EXPECT_EQ(back.character, "Glue");
  // A value without its closing quote counts as absent: the result is an empty name, not the
  // fragment "cut", and nothing is thrown.
  EXPECT_EQ(PresetMetaInfo::FromXml("not xml <Attr id=\"Name\" value=\"cut").name, "");
}

}  // namespace
