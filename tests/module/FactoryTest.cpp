/*
 * Checks what a host sees before it has a plug-in object: the module's exported entry points, the
 * factory's records and the rules of createInstance. Most tests borrow the factory from Module(),
 * which the whole binary shares, so each reference they add must be given back. Wherever a call
 * has to fill or clear something, the target first gets a non-zero pattern, so that an untouched
 * field or pointer cannot pass as a correct zero.
 */
#include "tests/module/PluginHost.h"

#include "tests/common/GoldenClassId.h"
#include "vst3/IConnectionPoint.h"
#include "vst3/IPlugView.h"
#include "vst3/IPluginBase.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstdio>
#include <set>

using namespace moduletest;
using namespace vst3;

namespace {

#if !defined(_WIN32)
// Lists the dynamic symbols that the binary defines, by running nm. If nm cannot be started or
// prints nothing, the set is empty, and the comparison with the three expected names fails instead
// of passing unnoticed.
std::set<std::string> ExportedSymbols(const std::string& binary) {
  std::set<std::string> names;
  const std::string command = "nm -D --defined-only '" + binary + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // A line of nm holds address, type letter and name, such as "0000000000001130 T ModuleExit",
    // so the name is what follows the last space.
    const auto space = text.find_last_of(' ');
    names.insert(space == std::string::npos ? text : text.substr(space + 1));
  }
  ::pclose(pipe);
  return names;
}
#endif

using GetFactoryFunction = IPluginFactory*(PLUGIN_API*)();

// Looks the entry point up by its exported name in the loaded module, as a host does. The result
// is null if the name is not exported, so callers check it before the call.
GetFactoryFunction GetPluginFactoryOfModule() {
#if defined(_WIN32)
  const FARPROC address = ::GetProcAddress(static_cast<HMODULE>(Module().Handle()), "GetPluginFactory");
  return reinterpret_cast<GetFactoryFunction>(reinterpret_cast<void*>(address));
#else
  return reinterpret_cast<GetFactoryFunction>(::dlsym(Module().Handle(), "GetPluginFactory"));
#endif
}

// Tells whether a fixed-size text field is zero from its terminator to its end. The field must
// contain a terminator, because strlen runs first. N comes from the array type, so a plain pointer
// does not compile.
template <std::size_t N>
bool ZeroAfterText(const char (&field)[N]) {
  std::size_t i = std::strlen(field);
  for (; i < N; ++i)
    if (field[i] != 0) return false;
  return true;
}

}  // namespace

// The Windows export table is read with objdump (tests/win32).
#if !defined(_WIN32)
TEST(Factory, ModuleExportsOnlyTheThreeEntryPoints) {
  EXPECT_EQ(ExportedSymbols(Module().BinaryPath()),
            (std::set<std::string>{"GetPluginFactory", "ModuleEntry", "ModuleExit"}));
}
#endif

TEST(Factory, GetPluginFactoryHandsOutTheSameFactoryWithOneMoreReference) {
  GetFactoryFunction get = GetPluginFactoryOfModule();
  ASSERT_NE(get, nullptr);
  IPluginFactory* first = get();
  // addRef is used only to read the count and is undone at once. If the first call leaves 2,
  // afterFirst is 3 and the count returns to 2. The second call makes it 3, and the addRef below
  // must then give 4, which is afterFirst + 1.
  const uint32 afterFirst = first->addRef();
  first->release();
  IPluginFactory* second = get();
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->addRef(), afterFirst + 1);
  // Two releases undo the second call and the addRef that probed it. The last one undoes the first
  // call, so the shared factory ends with the count it started with.
  second->release();
  second->release();
  first->release();
  EXPECT_EQ(first->countClasses(), 1);
}

TEST(Factory, FactoryRecordNamesTheVendorAndUnicodeTexts) {
  PFactoryInfo info;
  std::memset(&info, 0x55, sizeof info);
  ASSERT_EQ(Module().Factory()->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Fendle Audio");
  EXPECT_STREQ(info.url, "https://fendle.example");
  EXPECT_STREQ(info.email, "support@fendle.example");
  EXPECT_TRUE(ZeroAfterText(info.vendor) && ZeroAfterText(info.url) && ZeroAfterText(info.email));
  EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
  EXPECT_EQ(Module().Factory()->getFactoryInfo(nullptr), kInvalidArgument);
}

TEST(Factory, AllThreeClassRecordsDescribeTheCompressor) {
  IPluginFactory* factory = Module().Factory();
  // The newer factory interfaces are reached by query, as a host does it, and the three records
  // are then compared one by one, because each has its own layout and is filled by its own method.
  auto factory2 = vst3host::QueryInterface<IPluginFactory2>(factory);
  auto factory3 = vst3host::QueryInterface<IPluginFactory3>(factory);
  ASSERT_TRUE(factory2 && factory3);

  PClassInfo info;
  std::memset(&info, 0x55, sizeof info);
  ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
  EXPECT_EQ(std::memcmp(info.cid, kGoldenClassId, 16), 0);
  // Read as this platform's hosts read it: the text projects store.
  EXPECT_STREQ(uidText(info.cid).c_str(), kGoldenClassIdHex);
  EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(info.category, "Audio Module Class");
  EXPECT_STREQ(info.name, "FendleStereoCompressor");
  EXPECT_TRUE(ZeroAfterText(info.category) && ZeroAfterText(info.name));

  PClassInfo2 info2;
  std::memset(&info2, 0x55, sizeof info2);
  ASSERT_EQ(factory2->getClassInfo2(0, &info2), kResultOk);
  EXPECT_EQ(std::memcmp(info2.cid, kGoldenClassId, 16), 0);
  EXPECT_EQ(info2.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(info2.category, "Audio Module Class");
  EXPECT_STREQ(info2.name, "FendleStereoCompressor");
  EXPECT_EQ(info2.classFlags, 2u);
  EXPECT_STREQ(info2.subCategories, "Fx|Dynamics");
  // The vendor in the class record is empty, although the factory record names one. The wide
  // record below must agree with this.
  EXPECT_STREQ(info2.vendor, "");
  EXPECT_STREQ(info2.version, "1.0.0");
  EXPECT_STREQ(info2.sdkVersion, "VST 3.6.0");
  EXPECT_TRUE(ZeroAfterText(info2.subCategories) && ZeroAfterText(info2.vendor) && ZeroAfterText(info2.sdkVersion));

  PClassInfoW infoW;
  std::memset(&infoW, 0x55, sizeof infoW);
  ASSERT_EQ(factory3->getClassInfoUnicode(0, &infoW), kResultOk);
  EXPECT_EQ(std::memcmp(infoW.cid, kGoldenClassId, 16), 0);
  EXPECT_EQ(infoW.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(infoW.category, "Audio Module Class");
  // In the wide record name, vendor, version and SDK version are 16-bit texts of 64 units, while
  // category and subcategories stay 8-bit.
  EXPECT_EQ(Ascii(infoW.name, 64), "FendleStereoCompressor");
  // The name has 22 characters, so index 22 is its terminator. Index 63 is the last unit of the
  // field and shows that the rest was cleared too.
  EXPECT_EQ(infoW.name[22], 0);
  EXPECT_EQ(infoW.name[63], 0);
  EXPECT_EQ(infoW.classFlags, 2u);
  EXPECT_STREQ(infoW.subCategories, "Fx|Dynamics");
  EXPECT_EQ(Ascii(infoW.vendor, 64), "");
  EXPECT_EQ(Ascii(infoW.version, 64), "1.0.0");
  EXPECT_EQ(Ascii(infoW.sdkVersion, 64), "VST 3.6.0");
}

TEST(Factory, ClassRecordsOutsideTheOneClassAreRefused) {
  IPluginFactory* factory = Module().Factory();
  auto factory3 = vst3host::QueryInterface<IPluginFactory3>(factory);
  PClassInfo info{};
  PClassInfo2 info2{};
  PClassInfoW infoW{};
  // Takes the index just below the only class, the one just above it and one far away. Any result
  // but kResultOk will do here, whereas a null record must give exactly kInvalidArgument.
  for (int32 index : {-1, 1, 1000}) {
    EXPECT_NE(factory->getClassInfo(index, &info), kResultOk) << index;
    EXPECT_NE(factory3->getClassInfo2(index, &info2), kResultOk) << index;
    EXPECT_NE(factory3->getClassInfoUnicode(index, &infoW), kResultOk) << index;
  }
  EXPECT_EQ(factory->getClassInfo(0, nullptr), kInvalidArgument);
  EXPECT_EQ(factory3->getClassInfo2(0, nullptr), kInvalidArgument);
  EXPECT_EQ(factory3->getClassInfoUnicode(0, nullptr), kInvalidArgument);
  EXPECT_EQ(factory3->setHostContext(nullptr), kResultOk);
}

TEST(Factory, FactoryAnswersItsOwnInterfacesOnly) {
  IPluginFactory* factory = Module().Factory();
  for (const Uid* iid : {&FUnknown::iid, &IPluginFactory::iid, &IPluginFactory2::iid, &IPluginFactory3::iid}) {
    void* obj = nullptr;
    ASSERT_EQ(factory->queryInterface(iid->data(), &obj), kResultOk);
    // The four interfaces form one inheritance chain, so each must come back at the factory's own
    // address.
    EXPECT_EQ(obj, static_cast<void*>(factory));
    static_cast<FUnknown*>(obj)->release();
  }
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->queryInterface(IComponent::iid.data(), &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
}

TEST(Factory, CreateInstanceAnswersEveryInterfaceHostsAskFor) {
  const Uid* iids[] = {&FUnknown::iid,        &IPluginBase::iid,      &IComponent::iid, &IAudioProcessor::iid,
                       &IEditController::iid, &IEditController2::iid, &IUnitInfo::iid,  &IConnectionPoint::iid};
  for (const Uid* iid : iids) {
    void* obj = nullptr;
    // Creation and query are one step here, and the object must end with a count of 1 whichever
    // interface was asked for. It is also destroyed without ever being initialised, which has to
    // work.
    ASSERT_EQ(Module().Factory()->createInstance(ClassId(), iid->data(), &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    // The caller holds the only reference: releasing it destroys the object.
    EXPECT_EQ(static_cast<FUnknown*>(obj)->release(), 0u);
  }
}

TEST(Factory, CreateInstanceRefusesUnknownClassesAndInterfaces) {
  const Uid unknownClass = makeUid(0x0DE7AEF2, 0xDE004E4F, 0x516F7276, 0x6B6F6F33);
  // An unknown class and an interface the class does not have give the same result, kNoInterface.
  // Null IDs are told apart as kInvalidArgument.
  struct Case {
    const char* what;
    const char* cid;
    const char* iid;
    tresult expected;
  } cases[] = {
      {"editor view", ClassId(), IPlugView::iid.data(), kNoInterface},
      {"factory interface", ClassId(), IPluginFactory::iid.data(), kNoInterface},
      {"stream interface", ClassId(), IBStream::iid.data(), kNoInterface},
      {"unknown class", unknownClass.data(), IComponent::iid.data(), kNoInterface},
      {"null class", nullptr, IComponent::iid.data(), kInvalidArgument},
      {"null interface", ClassId(), nullptr, kInvalidArgument},
  };
  for (const Case& c : cases) {
    // Each refusal must overwrite this marker with null, also when the class or interface ID
    // itself is null.
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(Module().Factory()->createInstance(c.cid, c.iid, &obj), c.expected) << c.what;
    EXPECT_EQ(obj, nullptr) << c.what;
  }
  EXPECT_EQ(Module().Factory()->createInstance(ClassId(), IComponent::iid.data(), nullptr), kInvalidArgument);
}
