/*
 * Drives the module through its VST3 interfaces and pins what a host gets back: object identity,
 * buses, fixed answers, units, a full session and the scaling of the editor view. Apart from the
 * full session, which creates and initialises its component by hand, the tests start from their
 * own PluginHost and go on only once Ready() holds. References are counted by hand wherever a raw
 * pointer comes back from queryInterface or createView, so a new check that takes one must also
 * release it, or the later count checks shift.
 */
#include "tests/common/GoldenStateChunk.h"
#include "tests/module/PluginHost.h"

#include "tools/vst3host/MemoryStream.h"
#include "vst3/IConnectionPoint.h"
#include "vst3/IPlugView.h"
#include "vst3/IPluginBase.h"

#include <gtest/gtest.h>

#include <limits>

using namespace moduletest;
using namespace vst3;

namespace {

// A non-null result carries a reference that the caller must release. Null stands for any refusal,
// so a test that needs the exact result code calls queryInterface itself.
void* Query(FUnknown* obj, const Uid& iid) {
  void* out = nullptr;
  return obj->queryInterface(iid.data(), &out) == kResultOk ? out : nullptr;
}

}  // namespace

TEST(Component, EveryInterfaceIsOneObjectWithOneReferenceCount) {
  PluginHost host;
  ASSERT_TRUE(host.Ready());
  FUnknown* component = host.component.Get();
  // Both queries add a reference that is held until the end of the count checks. The equal
  // addresses show that FUnknown, IPluginBase and IComponent share one pointer, while the
  // interfaces queried below only have to lead back to it.
  void* identity = Query(component, FUnknown::iid);
  void* base = Query(component, IPluginBase::iid);
  EXPECT_EQ(identity, static_cast<void*>(component));
  EXPECT_EQ(base, static_cast<void*>(component));

  const Uid* others[] = {&IAudioProcessor::iid, &IEditController::iid, &IEditController2::iid, &IUnitInfo::iid,
                         &IConnectionPoint::iid};
  // Each view keeps the reference its query gave, so the counts below include five references from
  // this loop besides those of identity and base.
  std::vector<FUnknown*> views;
  for (const Uid* iid : others) {
    // Query returns void*, and the cast to FUnknown* holds because a COM-style interface starts
    // with the three FUnknown methods.
    auto* view = static_cast<FUnknown*>(Query(component, *iid));
    ASSERT_NE(view, nullptr);
    // Each sub-object leads back to the same identity.
    void* back = Query(view, FUnknown::iid);
    EXPECT_EQ(back, identity);
    static_cast<FUnknown*>(back)->release();
    views.push_back(view);
  }
  // One count, whichever interface it is changed through.
  const uint32 count = component->addRef();
  EXPECT_EQ(views[1]->addRef(), count + 1);
  EXPECT_EQ(views[3]->release(), count);
  EXPECT_EQ(component->release(), count - 1);
  for (FUnknown* view : views) view->release();
  static_cast<FUnknown*>(identity)->release();
  static_cast<FUnknown*>(base)->release();

  // Starts as a non-null marker, so the null check below passes only if the refused query itself
  // cleared the pointer.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(component->queryInterface(IPluginFactory::iid.data(), &none), kNoInterface);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(component->queryInterface(nullptr, &none), kInvalidArgument);
  EXPECT_EQ(component->queryInterface(IComponent::iid.data(), nullptr), kInvalidArgument);
}

TEST(Component, OneStereoMainBusEachWay) {
  PluginHost host;
  ASSERT_TRUE(host.Ready());
  IComponent* c = host.component.Get();
  EXPECT_EQ(c->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(c->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(c->getBusCount(kEvent, kInput), 0);
  EXPECT_EQ(c->getBusCount(kEvent, kOutput), 0);

  struct Case {
    BusDirection dir;
    const char* name;
  } cases[] = {{kInput, "Main Input"}, {kOutput, "Output"}};
  for (const Case& bus : cases) {
    BusInfo info;
    // The 0x55 fill makes a field that getBusInfo forgets to write show up as a wrong value
    // instead of a lucky zero.
    std::memset(&info, 0x55, sizeof info);
    ASSERT_EQ(c->getBusInfo(kAudio, bus.dir, 0, &info), kResultOk);
    EXPECT_EQ(info.mediaType, kAudio);
    EXPECT_EQ(info.direction, bus.dir);
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(Ascii(info.name), bus.name);
    EXPECT_EQ(info.busType, kMain);
    EXPECT_EQ(info.flags, BusInfo::kDefaultActive);
    SpeakerArrangement arrangement = 0;
    EXPECT_EQ(host.processor->getBusArrangement(bus.dir, 0, &arrangement), kResultOk);
    EXPECT_EQ(arrangement, SpeakerArr::kStereo);
    EXPECT_EQ(c->activateBus(kAudio, bus.dir, 0, 1), kResultOk);

    // With one bus per direction, index 0 is the last valid one. Index 1, and any index for
    // events, must give kInvalidArgument.
    EXPECT_EQ(c->getBusInfo(kAudio, bus.dir, 1, &info), kInvalidArgument);
    EXPECT_EQ(c->getBusInfo(kEvent, bus.dir, 0, &info), kInvalidArgument);
    EXPECT_EQ(host.processor->getBusArrangement(bus.dir, 1, &arrangement), kInvalidArgument);
    EXPECT_EQ(c->activateBus(kEvent, bus.dir, 0, 1), kInvalidArgument);
  }
}

TEST(Component, OnlyStereoInAndOutIsAccepted) {
  PluginHost host;
  ASSERT_TRUE(host.Ready());
  const SpeakerArrangement stereo = SpeakerArr::kStereo;
  const SpeakerArrangement mono = SpeakerArr::kMono;
  const SpeakerArrangement surround = 0x3F;
  // Well-formed requests that the effect does not support get kResultFalse, which is kept apart
  // from the kInvalidArgument for malformed calls further down.
  struct Case {
    const char* what;
    std::vector<SpeakerArrangement> in;
    std::vector<SpeakerArrangement> out;
    tresult expected;
  } cases[] = {
      {"stereo to stereo", {stereo}, {stereo}, kResultTrue},
      {"mono in", {mono}, {stereo}, kResultFalse},
      {"mono out", {stereo}, {mono}, kResultFalse},
      {"surround", {surround}, {surround}, kResultFalse},
      {"a second input", {stereo, stereo}, {stereo}, kResultFalse},
      {"no buses", {}, {}, kResultFalse},
      {"empty arrangement", {SpeakerArr::kEmpty}, {stereo}, kResultFalse},
  };
  for (Case& c : cases) {
    // For the row without buses data() may be null. With a count of 0 that must still be an
    // ordinary refusal, so a null check in the module has to look at the count too.
    EXPECT_EQ(host.processor->setBusArrangements(c.in.data(), static_cast<int32>(c.in.size()), c.out.data(),
                                                 static_cast<int32>(c.out.size())),
              c.expected)
        << c.what;
  }
  SpeakerArrangement out = stereo;
  // Here the null pointer comes with a count of 1, and in the next call a good pointer comes with
  // a count of -1. Both are errors in the call itself.
  EXPECT_EQ(host.processor->setBusArrangements(nullptr, 1, &out, 1), kInvalidArgument);
  EXPECT_EQ(host.processor->setBusArrangements(&out, -1, &out, 1), kInvalidArgument);
  // A refused arrangement leaves the buses as they were.
  SpeakerArrangement arrangement = 0;
  EXPECT_EQ(host.processor->getBusArrangement(kInput, 0, &arrangement), kResultOk);
  EXPECT_EQ(arrangement, stereo);
}

TEST(Component, FixedAnswersOfAnEffectWithoutLatency) {
  PluginHost host;
  ASSERT_TRUE(host.Ready());
  EXPECT_EQ(host.processor->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(host.processor->canProcessSampleSize(kSample64), kResultTrue);
  // The sample sizes are 0 for 32 bits and 1 for 64 bits, so 2 is the first value outside them.
  EXPECT_EQ(host.processor->canProcessSampleSize(2), kResultFalse);
  EXPECT_EQ(host.processor->getLatencySamples(), 0u);
  EXPECT_EQ(host.processor->getTailSamples(), kNoTail);
  TUID cid{};
  EXPECT_EQ(host.component->getControllerClassId(cid), kNotImplemented);
  // The editor is the one view (the window tests open it).
  IPlugView* view = host.controller->createView("editor");
  ASSERT_NE(view, nullptr);
  // A release that returns 0 proves that createView handed over the only reference and that the
  // component keeps none of its own.
  EXPECT_EQ(view->release(), 0u);
  EXPECT_EQ(host.controller->createView("settings"), nullptr);
  EXPECT_EQ(host.controller->createView(nullptr), nullptr);

  // The component's own state calls and setComponentState touch nothing:
  // all settings travel through the controller's state.
  vst3host::MemoryStream stream;
  EXPECT_EQ(host.component->getState(&stream), kNotImplemented);
  EXPECT_TRUE(stream.Bytes().empty());
  // The stream is filled so that a read would have something to consume. The position staying at 0
  // then shows that neither call read from it.
  vst3host::MemoryStream chunk(std::vector<std::uint8_t>(GoldenStateChunk::kBytes, 0x7F));
  EXPECT_EQ(host.component->setState(&chunk), kNotImplemented);
  EXPECT_EQ(host.controller->setComponentState(&chunk), kNotImplemented);
  EXPECT_EQ(chunk.Position(), 0);
  // Counts of 1 show that the component kept no reference to a stream after the call returned.
  EXPECT_EQ(stream.RefCount(), 1u);
  EXPECT_EQ(chunk.RefCount(), 1u);
}

TEST(Component, UnitInfoHasTheRootUnitAndTheFactoryPresetList) {
  PluginHost host;
  ASSERT_TRUE(host.Ready() && host.units);
  IUnitInfo* units = host.units.Get();
  EXPECT_EQ(units->getUnitCount(), 1);
  UnitInfo unit{};
  ASSERT_EQ(units->getUnitInfo(0, &unit), kResultOk);
  EXPECT_EQ(unit.id, 0);
  EXPECT_EQ(unit.parentUnitId, -1);
  EXPECT_EQ(Ascii(unit.name), "Root Unit");
  EXPECT_EQ(unit.programListId, -1);
  EXPECT_EQ(units->getUnitInfo(1, &unit), kResultFalse);
  EXPECT_EQ(units->getUnitInfo(-1, &unit), kResultFalse);

  // The list count is 0, yet index 0 still describes a list whose ID is the preset parameter's ID.
  // Both answers are pinned, so code that walks the lists by count will not meet this one.
  EXPECT_EQ(units->getProgramListCount(), 0);
  ProgramListInfo list{};
  ASSERT_EQ(units->getProgramListInfo(0, &list), kResultOk);
  EXPECT_EQ(static_cast<ParamID>(list.id), kPresetId);
  EXPECT_EQ(Ascii(list.name), "Factory Presets");
  EXPECT_EQ(list.programCount, 1);
  EXPECT_EQ(units->getProgramListInfo(1, &list), kResultFalse);

  String128 name;
  // Filled with letters so that the name's end has to come from a terminator written by the
  // module.
  std::fill(std::begin(name), std::end(name), u'x');
  ASSERT_EQ(units->getProgramName(static_cast<ProgramListID>(kPresetId), 0, name), kResultOk);
  EXPECT_EQ(Ascii(name), "-");
  // Program 5 lies outside the single program, yet the call succeeds and empties the name. Only an
  // unknown list ID, such as 7 below, is refused.
  ASSERT_EQ(units->getProgramName(static_cast<ProgramListID>(kPresetId), 5, name), kResultOk);
  EXPECT_EQ(Ascii(name), "");
  EXPECT_EQ(units->getProgramName(7, 0, name), kResultFalse);
  EXPECT_EQ(units->getProgramName(static_cast<ProgramListID>(kPresetId), 0, nullptr), kInvalidArgument);

  EXPECT_EQ(units->getSelectedUnit(), 0);
  UnitID byBus = 0;
  EXPECT_EQ(units->selectUnit(0), kNotImplemented);
  EXPECT_EQ(units->getProgramInfo(0, 0, "name", name), kNotImplemented);
  EXPECT_EQ(units->hasProgramPitchNames(0, 0), kNotImplemented);
  EXPECT_EQ(units->getProgramPitchName(0, 0, 60, name), kNotImplemented);
  EXPECT_EQ(units->getUnitByBus(kAudio, kInput, 0, 0, &byBus), kNotImplemented);
  EXPECT_EQ(units->setUnitProgramData(0, 0, nullptr), kNotImplemented);
}

// The order of the host's own hosting code, from creation to teardown,
// including a reconfiguration while inactive.
TEST(Component, FullHostCallSequenceSucceeds) {
  void* obj = nullptr;
  ASSERT_EQ(Module().Factory()->createInstance(ClassId(), IComponent::iid.data(), &obj), kResultOk);
  // Adopt takes over the reference that createInstance returned, so no extra release is due for
  // obj.
  auto component = vst3host::InterfacePtr<IComponent>::Adopt(static_cast<IComponent*>(obj));
  vst3host::HostApplication context;
  component->setIoMode(kSimple);
  ASSERT_EQ(component->initialize(&context), kResultOk);
  auto processor = vst3host::QueryInterface<IAudioProcessor>(component.Get());
  auto controller = vst3host::QueryInterface<IEditController>(component.Get());
  auto connection = vst3host::QueryInterface<IConnectionPoint>(component.Get());
  ASSERT_TRUE(processor && controller && connection);
  // Component and controller are one object here, so the connection point is connected to itself
  // and must accept that.
  EXPECT_EQ(connection->connect(connection.Get()), kResultOk);
  EXPECT_EQ(controller->setComponentHandler(nullptr), kResultOk);
  vst3host::MemoryStream componentState;
  component->getState(&componentState);
  componentState.Rewind();
  controller->setComponentState(&componentState);
  EXPECT_EQ(controller->getParameterCount(), 19);

  // The first round runs 32-bit samples at 44100 Hz, the second 64-bit samples at 96000 Hz. Setup
  // comes after setActive(0) of the round before, so the second round proves that the component
  // can be set up again after use.
  for (int round = 0; round < 2; ++round) {
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    SpeakerArrangement stereoOut = SpeakerArr::kStereo;
    EXPECT_EQ(processor->setBusArrangements(&stereo, 1, &stereoOut, 1), kResultTrue);
    ProcessSetup setup{kRealtime, round == 0 ? kSample32 : kSample64, 256, round == 0 ? 44100.0 : 96000.0};
    EXPECT_EQ(processor->setupProcessing(&setup), kResultOk);
    EXPECT_EQ(component->activateBus(kAudio, kInput, 0, 1), kResultOk);
    EXPECT_EQ(component->activateBus(kAudio, kOutput, 0, 1), kResultOk);
    EXPECT_EQ(component->setActive(1), kResultOk);
    EXPECT_EQ(processor->setProcessing(1), kResultOk);
    // Zeroed data means no samples and no buffers, the form in which a host only flushes
    // parameters. process must succeed without touching a channel pointer.
    ProcessData flush{};
    flush.symbolicSampleSize = setup.symbolicSampleSize;
    EXPECT_EQ(processor->process(&flush), kResultOk);
    EXPECT_EQ(processor->setProcessing(0), kResultOk);
    EXPECT_EQ(component->setActive(0), kResultOk);
  }
  EXPECT_EQ(connection->notify(nullptr), kInvalidArgument);
  EXPECT_EQ(connection->disconnect(connection.Get()), kResultOk);
  EXPECT_EQ(controller->setComponentHandler(nullptr), kResultOk);
  EXPECT_EQ(component->terminate(), kResultOk);
  connection.Reset();
  controller.Reset();
  processor.Reset();
  // The context is declared after the component and is therefore destroyed before it. terminate
  // must have given back any reference to the context, because the component itself still lives at
  // this point.
  EXPECT_EQ(context.RefCount(), 1u);
}

// The view's scale support as a host finds it: by the interface's bytes as
// the fact sheet gives them for the platform, then factors a host may send.
TEST(Component, EditorViewTakesTheHostsScaleFactorAndAnswersTheScaledSize) {
  PluginHost host;
  ASSERT_TRUE(host.Ready());
  IPlugView* view = host.controller->createView("editor");
  ASSERT_NE(view, nullptr);
#if FENDLE_VST3_COM_COMPATIBLE
  // The two layouts hold the same ID. The COM form reverses the first four bytes and swaps each of
  // the next two pairs, and the last eight bytes are equal.
  const unsigned char iid[16] = {0x90, 0x96, 0xED, 0x65, 0xC4, 0x8A, 0x25, 0x45,
                                 0x8A, 0xAD, 0xEF, 0x7A, 0x72, 0xEA, 0x70, 0x3F};
#else
  const unsigned char iid[16] = {0x65, 0xED, 0x96, 0x90, 0x8A, 0xC4, 0x45, 0x25,
                                 0x8A, 0xAD, 0xEF, 0x7A, 0x72, 0xEA, 0x70, 0x3F};
#endif
  void* obj = nullptr;
  ASSERT_EQ(view->queryInterface(reinterpret_cast<const char*>(iid), &obj), kResultOk);
  auto* scaling = static_cast<IPlugViewContentScaleSupport*>(obj);
  auto* identity = static_cast<FUnknown*>(Query(scaling, FUnknown::iid));
  EXPECT_EQ(identity, static_cast<void*>(view)) << "one object";
  identity->release();

  // The size is 645 by 200 times the drawn scale, rounded to whole pixels: 645 * 1.5 = 967.5 gives
  // 968, and 645 * 1.25 = 806.25 gives 806.
  struct Case {
    float factor;
    tresult result;
    int width;
    int height;
  };
  // Factors below 1 draw at 1 and above 3 at 3: the artwork's scales.
  const Case cases[] = {
      {2.0f, kResultTrue, 1290, 400},
      {1.5f, kResultTrue, 968, 300},
      {1.25f, kResultTrue, 806, 250},
      {3.0f, kResultTrue, 1935, 600},
      {0.0f, kInvalidArgument, 1935, 600},
      {-1.0f, kInvalidArgument, 1935, 600},
      {std::numeric_limits<float>::quiet_NaN(), kInvalidArgument, 1935, 600},
      {std::numeric_limits<float>::infinity(), kInvalidArgument, 1935, 600},
      {4.01f, kInvalidArgument, 1935, 600},
      {4.0f, kResultTrue, 1935, 600},
      {0.5f, kResultTrue, 645, 200},
      {1.0f, kResultTrue, 645, 200},
  };
  // The rows share one view, so their order matters. A refused factor must leave the size of the
  // last accepted one, which is why the rows after 3.0 still expect 1935 by 600. 4.0 is accepted
  // but drawn at 3, while 4.01 is refused.
  for (const Case& c : cases) {
    EXPECT_EQ(scaling->setContentScaleFactor(c.factor), c.result) << c.factor;
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultTrue);
    EXPECT_EQ(size.right - size.left, c.width) << c.factor;
    EXPECT_EQ(size.bottom - size.top, c.height) << c.factor;
  }
  ASSERT_EQ(scaling->setContentScaleFactor(2.0f), kResultTrue);
  // Asks for 690 by 280. The constraint call succeeds and rewrites the rectangle to the one size
  // allowed at scale 2.
  ViewRect asked{10, 20, 700, 300};
  EXPECT_EQ(view->checkSizeConstraint(&asked), kResultTrue);
  EXPECT_EQ(asked.right - asked.left, 1290);
  EXPECT_EQ(asked.bottom - asked.top, 400);
  ViewRect old{0, 0, 645, 200};
  EXPECT_EQ(view->onSize(&old), kResultFalse) << "the 1x size no longer fits";
  ViewRect scaled{0, 0, 1290, 400};
  EXPECT_EQ(view->onSize(&scaled), kResultTrue);
  // The scaling interface shares the view's count, so this leaves exactly the reference from
  // createView, and the next release destroys the view.
  EXPECT_EQ(scaling->release(), 1u);
  EXPECT_EQ(view->release(), 0u);
}
