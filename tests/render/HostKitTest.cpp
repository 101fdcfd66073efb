// The host-side kit that fendle-render and the module tests stand on: if it
// misbehaves, every result built on it misleads.

#include "tools/vst3host/HostApplication.h"
#include "tools/vst3host/MemoryStream.h"
#include "tools/vst3host/ParameterChanges.h"
#include "tools/vst3host/Utf16.h"
#include "tools/vst3host/VstModule.h"
#include "vst3/IPluginFactory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using vst3host::MemoryStream;

TEST(MemoryStream, ReadsWritesAndSeeksLikeAFile) {
  MemoryStream stream;
  char hello[] = "hello";
  vst3::int32 n = -1;
  ASSERT_EQ(stream.write(hello, 5, &n), vst3::kResultOk);
  EXPECT_EQ(n, 5);

  // Seeking past the end and writing leaves a zero-filled gap.
  vst3::int64 at = -1;
  ASSERT_EQ(stream.seek(2, vst3::IBStream::kIBSeekEnd, &at), vst3::kResultOk);
  EXPECT_EQ(at, 7);
  ASSERT_EQ(stream.write(hello, 1, nullptr), vst3::kResultOk);
  EXPECT_EQ(stream.Bytes(), (std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o', 0, 0, 'h'}));

  // A read at the end delivers what is left and succeeds, then 0 bytes.
  ASSERT_EQ(stream.seek(-3, vst3::IBStream::kIBSeekCur, nullptr), vst3::kResultOk);
  char buffer[8] = {};
  ASSERT_EQ(stream.read(buffer, 8, &n), vst3::kResultOk);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(buffer[2], 'h');
  ASSERT_EQ(stream.read(buffer, 8, &n), vst3::kResultOk);
  EXPECT_EQ(n, 0);

  // Before the start, an unknown mode, null or negative arguments: refused,
  // position kept.
  EXPECT_EQ(stream.seek(-1, vst3::IBStream::kIBSeekSet, nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(stream.seek(0, 7, nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(stream.read(nullptr, 4, &n), vst3::kInvalidArgument);
  EXPECT_EQ(stream.read(buffer, -1, &n), vst3::kInvalidArgument);
  EXPECT_EQ(stream.write(nullptr, 4, &n), vst3::kInvalidArgument);
  EXPECT_EQ(stream.tell(nullptr), vst3::kInvalidArgument);
  ASSERT_EQ(stream.tell(&at), vst3::kResultOk);
  EXPECT_EQ(at, 8);
}

TEST(MemoryStream, AnswersItsInterfacesAndCountsReferences) {
  MemoryStream stream;
  void* obj = nullptr;
  ASSERT_EQ(stream.queryInterface(vst3::IBStream::iid.data(), &obj), vst3::kResultOk);
  EXPECT_EQ(obj, static_cast<vst3::IBStream*>(&stream));
  ASSERT_EQ(stream.queryInterface(vst3::FUnknown::iid.data(), &obj), vst3::kResultOk);
  EXPECT_EQ(stream.RefCount(), 3u);
  obj = &stream;
  EXPECT_EQ(stream.queryInterface(vst3::IPluginFactory::iid.data(), &obj), vst3::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  stream.release();
  stream.release();
  EXPECT_EQ(stream.RefCount(), 1u);
  // A plug-in releasing more than it took cannot wrap the count around.
  stream.release();
  EXPECT_EQ(stream.release(), 0u);
}

TEST(ParameterChanges, QueuesKeepPointsInOrderAndAreReusedAfterClear) {
  vst3host::ParameterChanges changes;
  vst3::int32 index = -1;
  vst3::IParamValueQueue* queue = changes.addParameterData(7, index);
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(changes.addParameterData(7, index), queue) << "one queue per parameter";
  EXPECT_EQ(index, 0);

  vst3::int32 point = -1;
  ASSERT_EQ(queue->addPoint(40, 0.4, point), vst3::kResultOk);
  ASSERT_EQ(queue->addPoint(10, 0.1, point), vst3::kResultOk);
  EXPECT_EQ(point, 0);
  ASSERT_EQ(queue->addPoint(40, 0.5, point), vst3::kResultOk);  // same offset: replaced
  EXPECT_EQ(point, 1);
  EXPECT_EQ(queue->addPoint(-1, 0.5, point), vst3::kInvalidArgument);
  ASSERT_EQ(queue->getPointCount(), 2);
  vst3::int32 offset = 0;
  vst3::ParamValue value = 0.0;
  ASSERT_EQ(queue->getPoint(1, offset, value), vst3::kResultOk);
  EXPECT_EQ(offset, 40);
  EXPECT_EQ(value, 0.5);
  EXPECT_EQ(queue->getPoint(2, offset, value), vst3::kInvalidArgument);
  EXPECT_EQ(queue->getPoint(-1, offset, value), vst3::kInvalidArgument);

  ASSERT_TRUE(changes.Add(9, 0, 1.0));
  EXPECT_EQ(changes.getParameterCount(), 2);
  EXPECT_EQ(changes.getParameterData(1)->getParameterId(), 9u);
  EXPECT_EQ(changes.getParameterData(2), nullptr);
  EXPECT_EQ(changes.getParameterData(-1), nullptr);

  changes.Clear();
  EXPECT_EQ(changes.getParameterCount(), 0);
  EXPECT_EQ(changes.getParameterData(0), nullptr);
  vst3::IParamValueQueue* reused = changes.addParameterData(3, index);
  EXPECT_EQ(reused, queue) << "storage kept across blocks";
  EXPECT_EQ(reused->getParameterId(), 3u);
  EXPECT_EQ(reused->getPointCount(), 0);
}

TEST(Utf16, ConvertsTruncatesAndNeverOverrunsABuffer) {
  const std::string text = "Grüße \xF0\x9F\x8E\xB5 ok";  // with a character outside the 16-bit range
  const std::u16string wide = vst3host::ToUtf16(text);
  EXPECT_EQ(wide.size(), 11u);
  EXPECT_EQ(vst3host::FromUtf16(wide.c_str(), wide.size()), text);

  // Cut at the capacity, NUL-terminated, zero-filled, never half a pair.
  vst3::char16 buffer[9];
  std::fill(std::begin(buffer), std::end(buffer), u'x');
  vst3host::CopyUtf16(wide, buffer, 8);
  EXPECT_EQ(vst3host::FromUtf16(buffer, 8), "Grüße ");
  EXPECT_EQ(buffer[6], u'\0');
  EXPECT_EQ(buffer[7], u'\0');
  EXPECT_EQ(buffer[8], u'x');

  // A buffer without a terminator is read only up to its size.
  const vst3::char16 unterminated[3] = {u'a', u'b', u'c'};
  EXPECT_EQ(vst3host::FromUtf16(unterminated, 2), "ab");
  EXPECT_EQ(vst3host::FromUtf16(nullptr, 5), "");
  // Malformed input becomes the replacement character, not a failure.
  EXPECT_EQ(vst3host::ToUtf16("a\xC3"), u"a\uFFFD");
  EXPECT_EQ(vst3host::ToUtf16("\xC0\xAF"), u"\uFFFD");
  const vst3::char16 lone[2] = {0xD800, u'z'};
  EXPECT_EQ(vst3host::FromUtf16(lone, 2), "\xEF\xBF\xBDz");
}

TEST(HostApplication, NamesTheHostAndCreatesNothing) {
  vst3host::HostApplication host("Test host");
  vst3::String128 name{};
  ASSERT_EQ(host.getName(name), vst3::kResultOk);
  EXPECT_EQ(vst3host::FromString128(name), "Test host");
  EXPECT_EQ(host.getName(nullptr), vst3::kInvalidArgument);
  vst3::TUID cid{};
  vst3::TUID iid{};
  void* obj = &host;
  EXPECT_EQ(host.createInstance(cid, iid, &obj), vst3::kNoInterface);
  EXPECT_EQ(obj, nullptr);
}

TEST(VstModule, LoadsTheBundleByFolderOrSharedObject) {
  const std::string bundle = FENDLE_BUNDLE_PATH;
  const std::string binary = vst3host::VstModule::ResolveBinary(bundle + "/");
  EXPECT_EQ(binary, bundle + "/Contents/x86_64-linux/FendleStereoCompressor.so");
  for (const std::string& path : {bundle, binary}) {
    SCOPED_TRACE(path);
    const vst3host::VstModule module(path);
    ASSERT_NE(module.Factory(), nullptr);
    EXPECT_EQ(module.Factory()->countClasses(), 1);
  }
  // Loading twice at once shares the library and keeps both usable.
  const vst3host::VstModule first(bundle);
  const vst3host::VstModule second(binary);
  EXPECT_EQ(first.Handle(), second.Handle());
  vst3::PFactoryInfo info{};
  EXPECT_EQ(first.Factory()->getFactoryInfo(&info), vst3::kResultOk);
  EXPECT_THROW(vst3host::VstModule(NOT_A_PLUGIN_PATH), std::runtime_error);
}

}  // namespace
