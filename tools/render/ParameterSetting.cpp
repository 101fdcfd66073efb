/*
 * Turns one NAME=VALUE text into a parameter ID and a normalised value from 0 to 1. Resolve splits
 * the text, finds the parameter in the plug-in's list, then tries the value as one of the
 * parameter's display texts before reading it as a number in plain units. A number is checked
 * against the plain range first and only then converted by the plug-in itself. Each step that
 * cannot go on throws with a reason that quotes the offending text.
 */
#include "tools/render/ParameterSetting.h"

#include "tools/render/PluginInstance.h"
#include "vst3/IEditController.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace render {
namespace {

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes of non-ASCII titles can be where char is signed.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// An exact title goes first, so a parameter titled "4" wins over the one with ID 4. A title that
// differs only in case comes last. The pointer refers into the plug-in's own list and is null when
// nothing matches.
const ParameterDescription* FindParameter(const std::string& name, const PluginInstance& plugin) {
  const auto& list = plugin.Parameters();
  for (const auto& p : list) {
    if (p.title == name) return &p;
  }
  vst3::ParamID id = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
  // The whole name must be digits: "3x" parses as 3 but stops early, so it is not taken for an ID.
  if (error == std::errc() && end == name.data() + name.size()) {
    for (const auto& p : list) {
      if (p.id == id) return &p;
    }
  }
  for (const auto& p : list) {
    if (SameIgnoringCase(p.title, name)) return &p;
  }
  return nullptr;
}

// A list parameter's own texts, compared as the host would show them.
bool FindListText(const ParameterDescription& p, const std::string& value, const PluginInstance& plugin,
                  double& normalized) {
  // Each step costs a call into the plug-in, so the search is limited to 1000 steps. A step count
  // of 0 means a continuous parameter, and leaving here also avoids dividing by zero below.
  if (p.stepCount <= 0 || p.stepCount > 1000) return false;
  bool anyText = false;
  for (int k = 0; k <= p.stepCount; ++k) {
    // Steps are spread evenly over the normalised range: with a step count of 4, k = 3 gives 0.75.
    const double n = static_cast<double>(k) / p.stepCount;
    const std::string text = plugin.DisplayText(p.id, n);
    anyText = anyText || !text.empty();
    if (!text.empty() && SameIgnoringCase(text, value)) {
      normalized = n;
      return true;
    }
  }
  // A listed toggle without texts of its own (a host's bypass switch) is
  // still off or on.
  if (!anyText && p.stepCount == 1 && (p.flags & vst3::ParameterInfo::kIsList) != 0) {
    if (SameIgnoringCase(value, "off") || SameIgnoringCase(value, "on")) {
      normalized = SameIgnoringCase(value, "on") ? 1.0 : 0.0;
      return true;
    }
  }
  return false;
}

// A decimal number, optionally followed by the parameter's unit.
bool ParsePlain(const ParameterDescription& p, const std::string& value, double& plain) {
  const char* begin = value.data();
  const char* end = value.data() + value.size();
  // std::from_chars does not accept a leading plus sign, so it is skipped by hand.
  if (begin != end && *begin == '+') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, plain, std::chars_format::general);
  // from_chars also reads "inf" and "nan", which are refused here.
  if (error != std::errc() || !std::isfinite(plain)) return false;
  // For "-18 dB" parsing stops after 18, and the trimmed rest "dB" must equal the parameter's
  // unit.
  const std::string rest = Trim(std::string_view(stop, static_cast<std::size_t>(end - stop)));
  return rest.empty() || (!p.units.empty() && SameIgnoringCase(rest, p.units));
}

}  // namespace

ParameterSetting ParameterSetting::Resolve(const std::string& text, const PluginInstance& plugin) {
  // Only the first equals sign separates, so the value may contain more of them but the name
  // cannot.
  const auto eq = text.find('=');
  if (eq == std::string::npos) throw std::runtime_error("--set needs NAME=VALUE, not \"" + text + "\"");
  const std::string name = Trim(std::string_view(text).substr(0, eq));
  const std::string value = Trim(std::string_view(text).substr(eq + 1));
  if (name.empty() || value.empty()) throw std::runtime_error("--set needs NAME=VALUE, not \"" + text + "\"");

  const ParameterDescription* p = FindParameter(name, plugin);
  if (!p) throw std::runtime_error("unknown parameter \"" + name + "\" (--list-params shows them)");

  ParameterSetting setting;
  setting.id = p->id;
  setting.title = p->title;
  // Display texts win over numbers: if a list shows "2" for one of its steps, "2" selects that
  // step, not the plain value 2.
  if (FindListText(*p, value, plugin, setting.normalized)) return setting;

  double plain = 0.0;
  if (!ParsePlain(*p, value, plain)) {
    throw std::runtime_error("value \"" + value + "\" for \"" + p->title + "\" is not a number");
  }
  // A plug-in may map normalised 0 to the larger plain value, so the ends are put in order before
  // comparing.
  const double low = std::min(p->minPlain, p->maxPlain);
  const double high = std::max(p->minPlain, p->maxPlain);
  if (plain < low || plain > high) {
    std::string range = Number(low) + " to " + Number(high);
    if (!p->units.empty()) range += " " + p->units;
    throw std::runtime_error("value " + value + " is out of range for \"" + p->title + "\" (" + range + ")");
  }
  setting.normalized = plugin.PlainToNormalized(p->id, plain);
  // Written as a negation so that NaN, for which both comparisons are false, is refused too.
  if (!(setting.normalized >= 0.0 && setting.normalized <= 1.0)) {
    throw std::runtime_error("module maps " + value + " of \"" + p->title + "\" outside the normalised range");
  }
  return setting;
}

}  // namespace render
