/*
 * Takes one factory pointer from an empty module through registration to a created instance. The
 * order matters: the checks for an empty factory must run before Register, and the module handle
 * is set before the instance that should receive it is created. What the factory then reports is
 * compared with the registration record.
 */
#include "adapters/vst3/PluginFactory.h"

#include "adapters/vst3/IPlugVST3.h"
#include "adapters/vst3/PluginRegistration.h"
#include "tests/framework/TestPlug.h"
#include "vst3/IComponent.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vst3;

namespace {

// The smallest class a module can register.
class FactoryPlug final : public IPlugVST3 {
public:
  explicit FactoryPlug(const IPlugInstanceInfo& info) : IPlugVST3(info, TestPlug::Config()) {
    // Kept in a static because the test gets the instance only as a void pointer and cannot ask
    // it.
    sModuleHandle = info.moduleHandle;
  }
  void ProcessDoubles(double**, double**, int) override {}

  static inline void* sModuleHandle = nullptr;
};

IPlugVST3* CreateFactoryPlug(const IPlugInstanceInfo& info) { return new FactoryPlug(info); }

const PluginRegistration kRegistration = {
    {'F', 'a', 'c', 't', 'o', 'r', 'y', 'P', 'l', 'u', 'g', 'C', 'l', 'a', 's', 's'},
    "Factory Plug",
    "Audio Module Class",
    "Fx",
    "",
    "1.2.3",
    "VST 3.6.0",
    "Test Vendor",
    "https://vendor.example",
    "mail@vendor.example",
    &CreateFactoryPlug,
};

// The 16 letters fill the ID with no terminating zero, so it must be compared by length, as memcmp
// does below, and not as a string.
const char* ClassId() { return reinterpret_cast<const char*>(kRegistration.classId); }

}  // namespace

// One test: the registration is the process's, and the Windows suites run
// every test of a binary in one process.
TEST(PluginFactory, ListsNothingUntilTheModuleRegistersThenOffersThatClass) {
  IPluginFactory* factory = PluginFactory::Acquire();
  PFactoryInfo factoryInfo;
  PClassInfo info;
  void* obj = nullptr;
  EXPECT_EQ(factory->countClasses(), 0);
  EXPECT_EQ(factory->getClassInfo(0, &info), kInvalidArgument);
  EXPECT_EQ(factory->createInstance(ClassId(), IComponent::iid.data(), &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  // The factory describes itself even while it is empty; the vendor is blank until a registration
  // supplies one.
  ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), kResultOk);
  EXPECT_STREQ(factoryInfo.vendor, "");

  // Only the address counts: a non-null handle nothing else shares, which has to come back through
  // info.moduleHandle.
  int module = 0;
  PluginFactory::SetModuleHandle(&module);
  EXPECT_TRUE(PluginFactory::Register(kRegistration));
  EXPECT_EQ(factory->countClasses(), 1);
  ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), kResultOk);
  EXPECT_STREQ(factoryInfo.vendor, "Test Vendor");
  EXPECT_STREQ(factoryInfo.email, "mail@vendor.example");
  ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
  EXPECT_STREQ(info.name, "Factory Plug");
  EXPECT_EQ(std::memcmp(info.cid, kRegistration.classId, sizeof(info.cid)), 0);
  EXPECT_EQ(factory->getClassInfo(1, &info), kInvalidArgument);

  ASSERT_EQ(factory->createInstance(ClassId(), IComponent::iid.data(), &obj), kResultOk);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(FactoryPlug::sModuleHandle, &module) << "the instance is told its module";
  // A count of 0 after one release shows that the caller was handed the sole reference.
  EXPECT_EQ(static_cast<FUnknown*>(obj)->release(), 0u);
  factory->release();
}
