/*
 * Builds the bundle's Turtle texts as strings: the manifest a host reads first, the plug-in's full
 * description with its UI, and the presets. Names, ranges and meters come from a plug-in instance,
 * and the rest from the registration record. Ports, presets and UI notifications refer to each
 * other by symbol and URI, so all of them go through the same Symbol and PresetUri. The port
 * indices come from Lv2PortLayout, which the running plug-in uses as well.
 */
#include "adapters/lv2/Lv2Turtle.h"

#include "adapters/lv2/Lv2PortLayout.h"
#include "adapters/lv2/Lv2Uris.h"
#include "framework/IPlugBase.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <sstream>

namespace {

// Each document starts with these, since a Turtle file has to declare the prefixes it uses. A
// statement with a new prefix needs a line here.
constexpr const char* kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// A string literal with Turtle's escapes for the characters that need one.
std::string Literal(const char* text) {
  // The text must be a single line: a literal in plain quotes may not contain a raw line break. As
  // an example, 3" becomes "3\"".
  std::string out = "\"";
  for (const char* p = text; *p; ++p) {
    if (*p == '"' || *p == '\\') {
      out += '\\';
    }
    out += *p;
  }
  return out + "\"";
}

// A unit given in the registration wins. Otherwise the parameter's label decides, by an exact
// match that minds case; any other label gives no unit.
Lv2Unit UnitOf(const PluginParam& param, Lv2Unit given) {
  if (given != Lv2Unit::kFromLabel) {
    return given;
  }
  if (std::strcmp(param.Unit(), "ms") == 0) {
    return Lv2Unit::kMilliseconds;
  }
  if (std::strcmp(param.Unit(), "dB") == 0) {
    return Lv2Unit::kDecibels;
  }
  return Lv2Unit::kNone;
}

// The units vocabulary has no ratio: a unit of our own that hosts print as
// "4:1".
std::string UnitStatement(Lv2Unit unit) {
  // Each fragment begins with the semicolon that continues the port's previous statement, so
  // callers add no separator and an empty result leaves the port well formed.
  switch (unit) {
    case Lv2Unit::kMilliseconds: return " ;\n        units:unit units:ms";
    case Lv2Unit::kDecibels: return " ;\n        units:unit units:db";
    case Lv2Unit::kCoefficient: return " ;\n        units:unit units:coef";
    case Lv2Unit::kRatio:
      return " ;\n        units:unit [ a units:Unit ; rdfs:label \"ratio\" ; units:symbol \":1\" ;"
             " units:render \"%.0f:1\" ]";
    // UnitOf has already replaced kFromLabel by the time a parameter's unit gets here.
    case Lv2Unit::kFromLabel:
    case Lv2Unit::kNone: break;
  }
  return "";
}

// Writes one bracketed port without a separator after it; Plugin puts the commas between ports and
// the final full stop.
void AudioPort(std::ostream& out, std::uint32_t index, bool input, const char* symbol, const char* name) {
  out << "[\n        a lv2:AudioPort , " << (input ? "lv2:InputPort" : "lv2:OutputPort") << " ;\n"
      << "        lv2:index " << index << " ;\n"
      << "        lv2:symbol " << Literal(symbol) << " ;\n"
      << "        lv2:name " << Literal(name) << "\n    ]";
}

// The symbol is derived from the parameter's name, and hosts store ports by symbol: renaming a
// parameter cuts saved sessions and presets off from its port. The range is in plain values, the
// same ones ControlValue clamps to.
void ParamPort(std::ostream& out, std::uint32_t index, const PluginParam& param, Lv2Unit unit) {
  out << "[\n        a lv2:InputPort , lv2:ControlPort ;\n"
      << "        lv2:index " << index << " ;\n"
      << "        lv2:symbol " << Literal(Lv2Turtle::Symbol(param.Name()).c_str()) << " ;\n"
      << "        lv2:name " << Literal(param.Name()) << " ;\n"
      << "        lv2:default " << Lv2Turtle::Number(param.Default()) << " ;\n"
      << "        lv2:minimum " << Lv2Turtle::Number(param.Min()) << " ;\n"
      << "        lv2:maximum " << Lv2Turtle::Number(param.Max());
  // A switch is declared as toggled and gets no unit, even if the registration gives one.
  if (param.IsSwitch()) {
    out << " ;\n        lv2:portProperty lv2:toggled";
  } else {
    out << UnitStatement(UnitOf(param, unit));
  }
  out << "\n    ]";
}

// The designation lets a host tie its own bypass control to this port. The default of 1 agrees
// with Run, which treats an unconnected port or a NaN as enabled. The symbol is fixed, so no
// parameter or meter may have a name that Symbol turns into "enabled".
void EnabledPort(std::ostream& out, std::uint32_t index) {
  out << "[\n        a lv2:InputPort , lv2:ControlPort ;\n"
      << "        lv2:index " << index << " ;\n"
      << "        lv2:symbol \"enabled\" ;\n"
      << "        lv2:name \"Enabled\" ;\n"
      << "        lv2:default 1 ;\n"
      << "        lv2:minimum 0 ;\n"
      << "        lv2:maximum 1 ;\n"
      << "        lv2:designation lv2:enabled ;\n"
      << "        lv2:portProperty lv2:toggled , pprops:notOnGUI\n    ]";
}

// A meter as a control output that hosts draw as a meter; at rest it reads
// its minimum.
void MeterPort(std::ostream& out, std::uint32_t index, const PluginMeter& meter) {
  out << "[\n        a lv2:OutputPort , lv2:ControlPort ;\n"
      << "        lv2:index " << index << " ;\n"
      << "        lv2:symbol " << Literal(Lv2Turtle::Symbol(meter.Name()).c_str()) << " ;\n"
      << "        lv2:name " << Literal(meter.Name()) << " ;\n"
      << "        lv2:default " << Lv2Turtle::Number(meter.Minimum()) << " ;\n"
      << "        lv2:minimum " << Lv2Turtle::Number(meter.Minimum()) << " ;\n"
      << "        lv2:maximum " << Lv2Turtle::Number(meter.Maximum());
  if (std::strcmp(meter.Unit(), "dB") == 0) {
    out << " ;\n        units:unit units:db";
  }
  out << "\n    ]";
}

// The ports whose values the UI wants to hear of: every control input and
// the meters.
std::string UiNotifications(const Lv2Registration& reg, const Lv2PortLayout& ports, const IPlugBase& plug) {
  std::ostringstream out;
  for (int i = 0; i < plug.NParams(); ++i) {
    out << (i > 0 ? " , " : "") << "[ ui:plugin <" << reg.uri << "> ; lv2:symbol "
        << Literal(Lv2Turtle::Symbol(plug.ParamAt(i)->Name()).c_str()) << " ; ui:protocol ui:floatProtocol ]";
  }
  // Every meter entry starts with a comma, so the list counts on at least one parameter before it.
  for (int m = 0; m < ports.NMeters(); ++m) {
    out << " , [ ui:plugin <" << reg.uri << "> ; lv2:symbol "
        << Literal(Lv2Turtle::Symbol(plug.MeterAt(m)->Name()).c_str()) << " ; ui:protocol ui:floatProtocol ]";
  }
  return out.str();
}

}  // namespace

// Turns a display name into an LV2 symbol: letters and digits in lower case, with each run of
// other characters between them as one underscore. "Make-up Gain" gives "make_up_gain", and "2nd
// Band" gives "p_2nd_band". Names that differ only in case or punctuation give the same symbol,
// yet symbols must be unique within the plug-in.
std::string Lv2Turtle::Symbol(const char* name) {
  std::string symbol;
  bool gap = false;
  for (const char* p = name; *p; ++p) {
    // The cast matters: std::isalnum is undefined for negative values, which a plain char can hold
    // for bytes above 127.
    const auto c = static_cast<unsigned char>(*p);
    if (std::isalnum(c)) {
      // The underscore waits for the next letter or digit, so leading and trailing punctuation
      // leaves none.
      if (gap && !symbol.empty()) {
        symbol += '_';
      }
      symbol += static_cast<char>(std::tolower(c));
      gap = false;
    } else {
      gap = true;
    }
  }
  // A symbol may not start with a digit.
  if (symbol.empty() || std::isdigit(static_cast<unsigned char>(symbol[0]))) {
    symbol.insert(0, "p_");
  }
  return symbol;
}

std::string Lv2Turtle::Number(double value) {
  // The shortest text that reads back as the same double takes at most 24 characters, so the
  // buffer always suffices. std::to_chars also ignores the locale, which could otherwise put a
  // comma in the number.
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  std::string out(text.data(), result.ptr);
  // Without a point or an exponent Turtle would read an integer: 4 becomes "4.0", while 0.5 and
  // 1e-05 stay as they are. The value must be finite, as "inf" is no Turtle number.
  if (out.find_first_of(".e") == std::string::npos) {
    out += ".0";
  }
  return out;
}

// The manifest writes this name between angle brackets without escapes, so the plug-in's name may
// hold only characters that are valid in an IRI.
std::string Lv2Turtle::PluginFile(const Lv2Registration& reg) { return std::string(reg.name) + ".ttl"; }

// The URI follows the preset's name, not its index: reordering presets keeps their URIs, renaming
// one changes it. The index is not checked.
std::string Lv2Turtle::PresetUri(const Lv2Registration& reg, int index) {
  return Lv2Uris::Preset(reg.uri, Symbol(reg.presets[index].name));
}

std::string Lv2Turtle::Manifest(const Lv2Registration& reg) {
  std::ostringstream out;
  // The plug-in and its UI both point to the same file, because Plugin describes the two of them
  // in one text.
  out << kPrefixes << "<" << reg.uri << ">\n"
      << "    a lv2:Plugin ;\n"
      << "    lv2:binary <" << reg.binary << "> ;\n"
      << "    rdfs:seeAlso <" << PluginFile(reg) << "> .\n\n"
      << "<" << Lv2Uris::Ui(reg.uri) << ">\n"
      << "    a ui:X11UI ;\n"
      << "    ui:binary <" << reg.uiBinary << "> ;\n"
      << "    rdfs:seeAlso <" << PluginFile(reg) << "> .\n";
  for (int p = 0; p < reg.nPresets; ++p) {
    out << "\n<" << PresetUri(reg, p) << ">\n"
        << "    a pset:Preset ;\n"
        << "    lv2:appliesTo <" << reg.uri << "> ;\n"
        << "    rdfs:seeAlso <" << kPresetsFile << "> .\n";
  }
  return out.str();
}

std::string Lv2Turtle::Presets(const Lv2Registration& reg, const IPlugBase& plug) {
  std::ostringstream out;
  out << kPrefixes;
  for (int p = 0; p < reg.nPresets; ++p) {
    const Lv2Preset& preset = reg.presets[p];
    out << "<" << PresetUri(reg, p) << ">\n"
        << "    a pset:Preset ;\n"
        << "    lv2:appliesTo <" << reg.uri << "> ;\n"
        << "    rdfs:label " << Literal(preset.name) << " ;\n"
        << "    rdfs:comment " << Literal(preset.comment) << " ;\n"
        << "    lv2:port ";
    // Values are matched to parameters by position and written out by symbol, so preset.values
    // needs NParams() entries in index order.
    for (int i = 0; i < plug.NParams(); ++i) {
      out << (i > 0 ? " , " : "") << "[\n        lv2:symbol " << Literal(Symbol(plug.ParamAt(i)->Name()).c_str())
          << " ;\n        pset:value " << Number(preset.values[i]) << "\n    ]";
    }
    out << " .\n\n";
  }
  return out.str();
}

std::string Lv2Turtle::Plugin(const Lv2Registration& reg, const IPlugBase& plug) {
  // IPlugLV2 builds its layout from the same two counts, so these indices are the ones ConnectPort
  // expects. With 3 parameters and 2 meters, audio takes 0 to 3, the parameters 4 to 6, enabled 7
  // and the meters 8 and 9.
  const Lv2PortLayout ports(plug.NParams(), plug.NMeters());
  std::ostringstream out;
  // The features state what IPlugLV2 relies on: it refuses to start without urid:map, but falls
  // back to a default block size without options. The class is written bare because it is a
  // prefixed name, not a string.
  out << kPrefixes << "<" << reg.uri << ">\n"
      << "    a lv2:Plugin , " << reg.pluginClass << " ;\n"
      << "    doap:name " << Literal(reg.name) << " ;\n"
      << "    doap:maintainer [\n"
      << "        foaf:name " << Literal(reg.vendorName) << " ;\n"
      << "        foaf:homepage <" << reg.vendorUrl << "> ;\n"
      << "        foaf:mbox <mailto:" << reg.vendorEmail << ">\n    ] ;\n"
      << "    lv2:minorVersion " << reg.minorVersion << " ;\n"
      << "    lv2:microVersion " << reg.microVersion << " ;\n"
      << "    lv2:requiredFeature urid:map ;\n"
      << "    lv2:optionalFeature lv2:hardRTCapable , opts:options ;\n"
      << "    opts:supportedOption bufsz:maxBlockLength , bufsz:nominalBlockLength ;\n"
      << "    lv2:extensionData state:interface ;\n"
      << "    ui:ui <" << Lv2Uris::Ui(reg.uri) << "> ;\n"
      << "    lv2:port ";
  // The first index selects input or output, the second the channel.
  const char* const channelNames[2][2] = {{"Left input", "Right input"}, {"Left output", "Right output"}};
  const char* const channelSymbols[2][2] = {{"in_l", "in_r"}, {"out_l", "out_r"}};
  // A comma can follow each port up to the enabled one, which is always written. Meters may be
  // absent, so theirs goes in front.
  for (int c = 0; c < Lv2PortLayout::kNumChannels; ++c) {
    AudioPort(out, Lv2PortLayout::AudioIn(c), true, channelSymbols[0][c], channelNames[0][c]);
    out << " , ";
  }
  for (int c = 0; c < Lv2PortLayout::kNumChannels; ++c) {
    AudioPort(out, Lv2PortLayout::AudioOut(c), false, channelSymbols[1][c], channelNames[1][c]);
    out << " , ";
  }
  for (int i = 0; i < plug.NParams(); ++i) {
    // reg.units is read by parameter index and needs an entry even for a switch.
    ParamPort(out, ports.Param(i), *plug.ParamAt(i), reg.units[i]);
    out << " , ";
  }
  EnabledPort(out, ports.Enabled());
  for (int m = 0; m < ports.NMeters(); ++m) {
    out << " , ";
    MeterPort(out, ports.Meter(m), *plug.MeterAt(m));
  }
  out << " .\n\n";
  // The UI needs the host's window and idle calls; it sizes itself and
  // brackets its edits with touch gestures where the host offers them.
  out << "<" << Lv2Uris::Ui(reg.uri) << ">\n"
      << "    a ui:X11UI ;\n"
      << "    lv2:requiredFeature ui:idleInterface , ui:parent ;\n"
      << "    lv2:optionalFeature ui:resize , ui:touch ;\n"
      << "    lv2:extensionData ui:idleInterface ;\n"
      << "    ui:portNotification " << UiNotifications(reg, ports, plug) << " .\n";
  return out.str();
}
