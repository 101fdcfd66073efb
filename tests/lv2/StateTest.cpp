/*
 * Checks how the plug-in saves and restores its settings: as one chunk property, through lilv's
 * own state written as Turtle, and from the factory presets. The tests set ports, run a block so
 * that the plug-in takes the values in, and then compare the saved chunk with a golden one changed
 * at known offsets. Where the sound matters too, a reference instance gets the same values through
 * its ports and both outputs must be equal. Parameters are addressed by index, which is also their
 * place in the chunk.
 */
#include "plugin/FactoryPresets.h"
#include "tests/common/GoldenStateChunk.h"
#include "tests/lv2/Lv2Render.h"
#include "tests/lv2/Lv2State.h"

#include <lv2/presets/presets.h>
#include <lv2/state/state.h>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <string>

using namespace lv2test;

namespace {

// Builds by hand what a host would pass to a restore, with one property under the plug-in's key.
// Type and bytes are free to be wrong, for the tests of failing restores.
Properties ChunkProperty(const StateBytes& bytes, const char* type = LV2_ATOM__Chunk) {
  return {{Urids().Id(kStateKey.c_str()), Property{Urids().Id(type), LV2_STATE_IS_POD, bytes}}};
}

// Feeds one block and drops the output. Tests call it after writing ports and before reading the
// chunk, as the new port values are taken in by a run.
void RunSome(Instance& lv2, int frames = 1024) {
  const std::vector<float> input = DrumInput(frames);
  std::copy_n(input.data(), frames, lv2.In(0));
  std::copy_n(input.data() + frames, frames, lv2.In(1));
  lv2.Run(frames);
}

// Gives both channels one after the other, the same layout DrumInput uses, so that two results can
// be compared sample by sample.
std::vector<float> Output(Instance& lv2, int frames = 1024) {
  RunSome(lv2, frames);
  std::vector<float> out(lv2.Out(0), lv2.Out(0) + frames);
  out.insert(out.end(), lv2.Out(1), lv2.Out(1) + frames);
  return out;
}

}  // namespace

TEST(State, SavesTheChunkAsOnePortableProperty) {
  Instance lv2;
  ASSERT_TRUE(lv2.Ready());
  // Saved before any run, so the chunk must hold the defaults already.
  const Properties saved = Save(lv2);
  ASSERT_EQ(saved.size(), 1u);
  const Property& chunk = saved.begin()->second;
  EXPECT_EQ(saved.begin()->first, Urids().Id(kStateKey.c_str()));
  EXPECT_EQ(chunk.type, Urids().Id(LV2_ATOM__Chunk));
  // Masks the two flags first, so further flags would not fail the test.
  EXPECT_EQ(chunk.flags & (LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE), LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
  EXPECT_EQ(chunk.bytes, GoldenStateChunk::Defaults());

  lv2.Param(6) = -25.5f;
  lv2.Param(1) = 1.0f;
  lv2.Port("enabled") = 0.0f;
  RunSome(lv2);
  StateBytes expected = GoldenStateChunk::Defaults();
  // -25.5 and 1.0 are exact as floats, so the doubles in the chunk can be compared byte for byte
  // after their way through the ports.
  PutDoubleAt(expected, GoldenStateChunk::ValueOffset(6), -25.5);
  PutDoubleAt(expected, GoldenStateChunk::ValueOffset(1), 1.0);
  // The chunk stores the bypass, the opposite of the port: enabled at 0 becomes a 1 here.
  expected[GoldenStateChunk::kBypassOffset] = 1;
  EXPECT_EQ(Chunk(lv2), expected);
}

// A host that restores the state and not the ports still gets every value.
TEST(State, RestoreBringsBackTheValuesWithoutThePorts) {
  Instance source;
  ASSERT_TRUE(source.Ready());
  source.Param(6) = -30.0f;
  source.Param(7) = 8.0f;
  source.Param(0) = 1.0f;
  RunSome(source);
  const Properties saved = Save(source);

  Instance restored;
  Instance reference;
  ASSERT_TRUE(restored.Ready() && reference.Ready());
  ASSERT_EQ(Restore(restored, saved), LV2_STATE_SUCCESS);
  // Read before the restored instance has run, so the values come from the restore itself.
  EXPECT_EQ(Chunk(restored), Chunk(source));
  reference.Param(6) = -30.0f;
  reference.Param(7) = 8.0f;
  reference.Param(0) = 1.0f;
  // The restored instance now runs with ports that were never set to the new values. They must not
  // overwrite the restored ones, or its sound would fall back to the defaults.
  EXPECT_EQ(DifferingSamples(Output(restored), Output(reference)), 0u);
}

TEST(State, AFailingRestoreLeavesThePluginAsItWas) {
  StateBytes other = GoldenStateChunk::Defaults();
  // Far from the -12 set below, so that even a partly applied restore would change the chunk and
  // the sound.
  PutDoubleAt(other, GoldenStateChunk::ValueOffset(6), -40.0);
  StateBytes shorter(other.begin(), other.end() - 1);
  StateBytes longer(other);
  longer.push_back(0);
  // No property at all, one byte too few, one too many, the right bytes under the wrong type, and
  // an empty chunk.
  const Properties failing[] = {Properties{}, ChunkProperty(shorter), ChunkProperty(longer),
                                ChunkProperty(other, LV2_ATOM__String), ChunkProperty({})};
  for (const Properties& properties : failing) {
    Instance lv2;
    Instance reference;
    ASSERT_TRUE(lv2.Ready() && reference.Ready());
    for (Instance* i : {&lv2, &reference}) i->Param(6) = -12.0f;
    // Both instances run the same block, so their envelopes are equal before the restore. A failed
    // restore that reset the sound state would show in the last comparison although the chunk
    // stayed the same.
    RunSome(lv2);
    RunSome(reference);
    const StateBytes before = Chunk(lv2);
    EXPECT_NE(Restore(lv2, properties), LV2_STATE_SUCCESS);
    EXPECT_EQ(Chunk(lv2), before);
    EXPECT_EQ(DifferingSamples(Output(lv2), Output(reference)), 0u);
  }
}

// Values beyond a range are limited, a NaN keeps the value it replaces, as
// the VST3 controller restores them.
TEST(State, RestoredValuesAreLimitedToTheirRanges) {
  // Parameter 4 at 150 must come back as 100, parameter 6 at -50 as -40 and parameter 16 at minus
  // infinity as 0. Parameter 7 is NaN and keeps its 2, the default of a new instance.
  StateBytes hostile = GoldenStateChunk::Defaults();
  PutDoubleAt(hostile, GoldenStateChunk::ValueOffset(4), 150.0);
  PutDoubleAt(hostile, GoldenStateChunk::ValueOffset(6), -50.0);
  PutDoubleAt(hostile, GoldenStateChunk::ValueOffset(7), std::numeric_limits<double>::quiet_NaN());
  PutDoubleAt(hostile, GoldenStateChunk::ValueOffset(16), -std::numeric_limits<double>::infinity());
  Instance lv2;
  ASSERT_TRUE(lv2.Ready());
  ASSERT_EQ(Restore(lv2, ChunkProperty(hostile)), LV2_STATE_SUCCESS);
  const StateBytes restored = Chunk(lv2);
  EXPECT_EQ(DoubleAt(restored, GoldenStateChunk::ValueOffset(4)), 100.0);
  EXPECT_EQ(DoubleAt(restored, GoldenStateChunk::ValueOffset(6)), -40.0);
  EXPECT_EQ(DoubleAt(restored, GoldenStateChunk::ValueOffset(7)), 2.0);
  EXPECT_EQ(DoubleAt(restored, GoldenStateChunk::ValueOffset(16)), 0.0);
}

namespace {

// Lilv's callback for reading a port while it builds a state. It returns a pointer, so the value
// lives in a static of the thread; it holds until the next call there.
const void* PortValue(const char* symbol, void* user, std::uint32_t* size, std::uint32_t* type) {
  auto& lv2 = *static_cast<Instance*>(user);
  static thread_local float value;
  value = lv2.Port(symbol);
  *size = sizeof(float);
  *type = Urids().Id(LV2_ATOM__Float);
  return &value;
}

// The opposite callback, for a restore. A value that is not a float of the right size is ignored
// and the port keeps what it had.
void SetPortValue(const char* symbol, void* user, const void* value, std::uint32_t size, std::uint32_t type) {
  if (size == sizeof(float) && type == Urids().Id(LV2_ATOM__Float)) {
    static_cast<Instance*>(user)->Port(symbol) = *static_cast<const float*>(value);
  }
}

}  // namespace

// As hosts keep it: lilv's state of the instance, written out as Turtle and
// read back into a new instance, ports and chunk together.
TEST(State, LilvStateRoundTripThroughTurtle) {
  Instance source;
  ASSERT_TRUE(source.Ready());
  source.Param(6) = -17.5f;
  source.Param(9) = 6.0f;
  source.Param(1) = 1.0f;
  RunSome(source);
  LV2_URID_Map* map = Urids().MapFeature();
  LV2_URID_Unmap* unmap = Urids().UnmapFeature();
  // Lilv reads the ports through PortValue and asks the plug-in itself for its chunk, so the state
  // holds both.
  LilvState* state = lilv_state_new_from_instance(TheWorld().Plugin(), source.Get(), map, nullptr, nullptr, nullptr,
                                                  nullptr, &PortValue, &source, 0, nullptr);
  ASSERT_NE(state, nullptr);
  char* text = lilv_state_to_string(TheWorld().Get(), map, unmap, state, "urn:fendle:test-state", nullptr);
  lilv_state_free(state);
  ASSERT_NE(text, nullptr);
  EXPECT_NE(std::string(text).find("#state"), std::string::npos);
  LilvState* loaded = lilv_state_new_from_string(TheWorld().Get(), map, text);
  // The string was allocated by lilv and goes back through lilv_free, once the new state has been
  // parsed from it.
  lilv_free(text);
  ASSERT_NE(loaded, nullptr);

  Instance restored;
  ASSERT_TRUE(restored.Ready());
  lilv_state_restore(loaded, restored.Get(), &SetPortValue, &restored, 0, nullptr);
  lilv_state_free(loaded);
  EXPECT_EQ(restored.Param(6), -17.5f);
  // Compared before the restored instance runs: the chunk must have arrived by itself, not by way
  // of the ports set above.
  EXPECT_EQ(Chunk(restored), Chunk(source));
  Instance reference;
  ASSERT_TRUE(reference.Ready());
  reference.Param(6) = -17.5f;
  reference.Param(9) = 6.0f;
  reference.Param(1) = 1.0f;
  EXPECT_EQ(DifferingSamples(Output(restored), Output(reference)), 0u);
}

// Every factory preset, as a host's preset menu lists and loads it.
TEST(Presets, EachFactoryPresetLoadsItsValues) {
  LilvWorld* world = TheWorld().Get();
  LilvNode* presetClass = lilv_new_uri(world, LV2_PRESETS__Preset);
  LilvNode* label = lilv_new_uri(world, "http://www.w3.org/2000/01/rdf-schema#label");
  LilvNodes* presets = lilv_plugin_get_related(TheWorld().Plugin(), presetClass);
  EXPECT_EQ(lilv_nodes_size(presets), std::size(kFactoryPresets));
  std::size_t found = 0;
  LILV_FOREACH(nodes, i, presets) {
    const LilvNode* preset = lilv_nodes_get(presets, i);
    // The bundle's manifest need not hold more than the preset's existence; its label and values
    // are there for certain after its own file is loaded.
    lilv_world_load_resource(world, preset);
    LilvNode* name = lilv_world_get(world, preset, label, nullptr);
    ASSERT_NE(name, nullptr);
    const FactoryPreset* expected = nullptr;
    // Matches by label, so the order in which lilv lists the presets does not matter. A label
    // without an entry in the table fails below.
    for (const FactoryPreset& p : kFactoryPresets) {
      if (std::string(p.name) == lilv_node_as_string(name)) expected = &p;
    }
    lilv_node_free(name);
    ASSERT_NE(expected, nullptr);
    SCOPED_TRACE(expected->name);
    ++found;
    LilvState* state = lilv_state_new_from_world(world, Urids().MapFeature(), preset);
    ASSERT_NE(state, nullptr);
    // A new instance for each preset, so that no value can be left over from the one before.
    Instance lv2;
    ASSERT_TRUE(lv2.Ready());
    lilv_state_restore(state, lv2.Get(), &SetPortValue, &lv2, 0, nullptr);
    lilv_state_free(state);
    // The preset sets ports; this run brings them into the chunk that is read next.
    RunSome(lv2);
    const StateBytes chunk = Chunk(lv2);
    for (std::size_t v = 0; v < expected->values.size(); ++v) {
      // Ports are floats: 0.4 arrives as the float nearest to it.
      EXPECT_EQ(DoubleAt(chunk, GoldenStateChunk::ValueOffset(v)), static_cast<float>(expected->values[v]))
          << "parameter " << v;
    }
  }
  EXPECT_EQ(found, std::size(kFactoryPresets));
  lilv_nodes_free(presets);
  lilv_node_free(label);
  lilv_node_free(presetClass);
}
