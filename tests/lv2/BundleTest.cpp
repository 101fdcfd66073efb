/*
 * Checks the bundle's Turtle description against the plug-in's expected identity, port layout and
 * parameter table, mostly by reading metadata through lilv without running audio. The helpers turn
 * a URI or symbol into a temporary node, query with it and free it again, so the tests compare
 * plain bools, strings and borrowed port pointers. The tests share the one world from TheWorld(),
 * and those that read metadata assert a non-null plugin first. Only the last test creates
 * instances, to see which features and sample rates are accepted.
 */
#include "tests/common/GoldenParameter.h"
#include "tests/lv2/Lv2Host.h"

#include <lv2/core/lv2.h>
#include <lv2/port-props/port-props.h>
#include <lv2/units/units.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace lv2test;

namespace {

bool PortIs(const LilvPlugin* plugin, const LilvPort* port, const char* classUri) {
  LilvNode* node = lilv_new_uri(TheWorld().Get(), classUri);
  const bool is = lilv_port_is_a(plugin, port, node);
  lilv_node_free(node);
  return is;
}

bool HasProperty(const LilvPlugin* plugin, const LilvPort* port, const char* propertyUri) {
  LilvNode* node = lilv_new_uri(TheWorld().Get(), propertyUri);
  const bool has = lilv_port_has_property(plugin, port, node);
  lilv_node_free(node);
  return has;
}

// The port's units:unit as a URI, empty for none or a unit of our own.
std::string UnitOf(const LilvPlugin* plugin, const LilvPort* port) {
  LilvNode* predicate = lilv_new_uri(TheWorld().Get(), LV2_UNITS__unit);
  LilvNode* unit = lilv_port_get(plugin, port, predicate);
  lilv_node_free(predicate);
  // A unit that is not a URI, such as a blank node described in the bundle itself, gives "(own
  // unit)"; no unit at all gives an empty string. The text is copied before the node is freed, and
  // lilv_node_free accepts the null of a missing unit.
  std::string text = unit && lilv_node_is_uri(unit) ? lilv_node_as_uri(unit) : unit ? "(own unit)" : "";
  lilv_node_free(unit);
  return text;
}

// The port belongs to the plugin, so callers must not free it; an unknown symbol gives null.
const LilvPort* PortBySymbol(const char* symbol) {
  LilvNode* node = lilv_new_string(TheWorld().Get(), symbol);
  const LilvPort* port = lilv_plugin_get_port_by_symbol(TheWorld().Plugin(), node);
  lilv_node_free(node);
  return port;
}

}  // namespace

TEST(Bundle, LoadsWithTheVendorsUriNameAndBinary) {
  const LilvPlugin* plugin = TheWorld().Plugin();
  ASSERT_NE(plugin, nullptr);
  EXPECT_TRUE(lilv_plugin_verify(plugin));
  LilvNode* name = lilv_plugin_get_name(plugin);
  EXPECT_STREQ(lilv_node_as_string(name), "FendleStereoCompressor");
  lilv_node_free(name);
  LilvNode* type = lilv_new_uri(TheWorld().Get(), "http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
  LilvNode* compressor = lilv_new_uri(TheWorld().Get(), LV2_CORE__CompressorPlugin);
  EXPECT_TRUE(lilv_world_ask(TheWorld().Get(), lilv_plugin_get_uri(plugin), type, compressor));
  lilv_node_free(type);
  lilv_node_free(compressor);
  const std::string binary = lilv_node_as_uri(lilv_plugin_get_library_uri(plugin));
  // Keeps what follows the last slash; without a slash rfind gives npos, and adding 1 wraps to 0,
  // so the whole string is compared.
  EXPECT_EQ(binary.substr(binary.rfind('/') + 1), "FendleStereoCompressor.so");
  // Only the URID map is required; there is no latency to report.
  LilvNodes* required = lilv_plugin_get_required_features(plugin);
  ASSERT_EQ(lilv_nodes_size(required), 1u);
  EXPECT_STREQ(lilv_node_as_uri(lilv_nodes_get(required, lilv_nodes_begin(required))), LV2_URID__map);
  lilv_nodes_free(required);
  EXPECT_FALSE(lilv_plugin_has_latency(plugin));
  // Four audio ports, 17 parameters, the enabled switch and two gain reduction meters: 24 ports.
  EXPECT_EQ(lilv_plugin_get_num_ports(plugin), 4u + 17u + 1u + 2u);
}

// Every parameter as a control input in its plain units, from the one table.
TEST(Bundle, ControlInputsCarryTheParameterTable) {
  const LilvPlugin* plugin = TheWorld().Plugin();
  ASSERT_NE(plugin, nullptr);
  // Indexed like kParamSymbols: entry 4 is attack_ch1 in ms, 6 threshold_ch1 in dB, 7 ratio_ch1
  // with a unit of its own, 16 dry_wet as a coefficient. Empty entries demand that the port states
  // no unit.
  const char* units[17] = {"",
                           "",
                           "",
                           "",
                           LV2_UNITS__ms,
                           LV2_UNITS__ms,
                           LV2_UNITS__db,
                           "(own unit)",
                           "",
                           LV2_UNITS__db,
                           LV2_UNITS__ms,
                           LV2_UNITS__ms,
                           LV2_UNITS__db,
                           "(own unit)",
                           "",
                           LV2_UNITS__db,
                           LV2_UNITS__coef};
  for (std::size_t i = 0; i < kParamSymbols.size(); ++i) {
    const GoldenParameter& golden = kGoldenParameters[i];
    SCOPED_TRACE(golden.name);
    const LilvPort* port = PortBySymbol(kParamSymbols[i]);
    ASSERT_NE(port, nullptr);
    // Parameters start at port 4 and follow without gaps, so threshold_ch1, index 6, must be port
    // 10.
    EXPECT_EQ(lilv_port_get_index(plugin, port), 4u + i);
    EXPECT_TRUE(PortIs(plugin, port, LV2_CORE__ControlPort) && PortIs(plugin, port, LV2_CORE__InputPort));
    LilvNode* name = lilv_port_get_name(plugin, port);
    EXPECT_STREQ(lilv_node_as_string(name), golden.name);
    lilv_node_free(name);
    LilvNode* def = nullptr;
    LilvNode* min = nullptr;
    LilvNode* max = nullptr;
    lilv_port_get_range(plugin, port, &def, &min, &max);
    ASSERT_TRUE(def && min && max);
    // The port's values are read as floats, so the table's doubles are narrowed the same way
    // before the exact comparison.
    EXPECT_EQ(lilv_node_as_float(def), static_cast<float>(golden.def));
    EXPECT_EQ(lilv_node_as_float(min), static_cast<float>(golden.min));
    EXPECT_EQ(lilv_node_as_float(max), static_cast<float>(golden.max));
    lilv_node_free(def);
    lilv_node_free(min);
    lilv_node_free(max);
    EXPECT_EQ(HasProperty(plugin, port, LV2_CORE__toggled), golden.isSwitch);
    EXPECT_EQ(UnitOf(plugin, port), units[i]);
  }
}

TEST(Bundle, BypassIsTheEnabledDesignationAndMetersAreOutputsInDecibels) {
  const LilvPlugin* plugin = TheWorld().Plugin();
  ASSERT_NE(plugin, nullptr);
  LilvNode* input = lilv_new_uri(TheWorld().Get(), LV2_CORE__InputPort);
  LilvNode* enabled = lilv_new_uri(TheWorld().Get(), LV2_CORE__enabled);
  const LilvPort* designated = lilv_plugin_get_port_by_designation(plugin, input, enabled);
  lilv_node_free(input);
  lilv_node_free(enabled);
  ASSERT_EQ(designated, PortBySymbol("enabled"));
  EXPECT_TRUE(HasProperty(plugin, designated, LV2_CORE__toggled));
  for (const char* symbol : {"gain_reduction_ch1", "gain_reduction_ch2"}) {
    SCOPED_TRACE(symbol);
    const LilvPort* port = PortBySymbol(symbol);
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(PortIs(plugin, port, LV2_CORE__ControlPort) && PortIs(plugin, port, LV2_CORE__OutputPort));
    EXPECT_EQ(UnitOf(plugin, port), LV2_UNITS__db);
    LilvNode* def = nullptr;
    LilvNode* min = nullptr;
    LilvNode* max = nullptr;
    lilv_port_get_range(plugin, port, &def, &min, &max);
    ASSERT_TRUE(def && min && max);
    EXPECT_EQ(lilv_node_as_float(def), 0.0f);
    EXPECT_EQ(lilv_node_as_float(min), 0.0f);
    EXPECT_EQ(lilv_node_as_float(max), 40.0f);
    lilv_node_free(def);
    lilv_node_free(min);
    lilv_node_free(max);
  }
}

TEST(Bundle, InstantiationNeedsTheUridMapAndAUsableRate) {
  // The list holds only its terminating null, so the URID map is absent and instantiation must
  // fail.
  const LV2_Feature* none[] = {nullptr};
  EXPECT_EQ(lilv_plugin_instantiate(TheWorld().Plugin(), 44100.0, none), nullptr);
  // Instance supplies the map and the options here, which leaves the rate as the reason for
  // refusal. NaN needs its own case because a check such as rate <= 0 is false for it.
  for (double rate : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e12}) {
    EXPECT_FALSE(Instance(rate).Ready()) << rate;
  }
  // A high but usable rate must pass with the same setup.
  EXPECT_TRUE(Instance(192000.0).Ready());
}
