/*
 * Writes preset meta information as a small XML text and reads it back by searching for Attr
 * elements, without a general XML parser. ToXml passes each field through AddAttr, which escapes
 * the value; FromXml cuts out one element at a time, and AttributeOf finds and unescapes its
 * attributes. Both directions share one entity table, and the plain text searches rely on values
 * having their quotes and angle brackets escaped.
 */
#include "tools/vst3host/PresetMetaInfo.h"

#include <utility>

namespace vst3host {
namespace {

constexpr std::pair<const char*, const char*> kEntities[] = {
    {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    bool replaced = false;
    for (const auto& [entity, plain] : kEntities) {
      if (c == plain[0]) {
        out += entity;
        replaced = true;
        break;
      }
    }
    if (!replaced) out.push_back(c);
  }
  return out;
}

// Works in a single pass and does not rescan its output, so "&amp;lt;" becomes "&lt;" and not "<".
// An ampersand that starts none of the five entities is kept as it is.
std::string Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [entity, plain] : kEntities) {
        if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
          out += plain;
          i += std::char_traits<char>::length(entity);
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out.push_back(text[i++]);
  }
  return out;
}

// The value of attribute `key` inside one element's text, unescaped; found
// tells whether it was there.
std::string AttributeOf(const std::string& element, const std::string& key, bool& found) {
  // The leading space keeps "id" from matching the end of a longer attribute name. The match is
  // strict: one space before the key, no spaces around the equals sign, and double quotes.
  const std::string marker = " " + key + "=\"";
  const auto start = element.find(marker);
  found = false;
  if (start == std::string::npos) return {};
  const auto from = start + marker.size();
  // The first raw quote ends the value, since a quote inside it is written as &quot;. Without a
  // closing quote the attribute counts as not found.
  const auto end = element.find('"', from);
  if (end == std::string::npos) return {};
  found = true;
  return Unescaped(element.substr(from, end - from));
}

// Only the value is escaped; id and flags must already be plain attribute text.
void AddAttr(std::string& xml, const char* id, const std::string& value, const char* flags) {
  if (value.empty()) return;
  xml += "  <Attr id=\"";
  xml += id;
  xml += "\" value=\"" + Escaped(value) + "\" type=\"string\" flags=\"";
  xml += flags;
  xml += "\"/>\n";
}

}  // namespace

std::string PresetMetaInfo::ToXml() const {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MetaInfo>\n";
  AddAttr(xml, "MediaType", "VstPreset", "writeProtected");
  AddAttr(xml, "PlugInName", plugInName, "writeProtected");
  AddAttr(xml, "PlugInCategory", plugInCategory, "writeProtected");
  AddAttr(xml, "Name", name, "");
  AddAttr(xml, "MusicalInstrument", instrument, "");
  AddAttr(xml, "MusicalCharacter", character, "");
  return xml + "</MetaInfo>\n";
}

PresetMetaInfo PresetMetaInfo::FromXml(const std::string& xml) {
  PresetMetaInfo info;
  // Pairs each known id with the member it fills. An id outside this table, such as the MediaType
  // that ToXml writes, is skipped.
  const std::pair<const char*, std::string*> fields[] = {{"PlugInName", &info.plugInName},
                                                         {"PlugInCategory", &info.plugInCategory},
                                                         {"Name", &info.name},
                                                         {"MusicalInstrument", &info.instrument},
                                                         {"MusicalCharacter", &info.character}};
  for (std::size_t at = xml.find("<Attr "); at != std::string::npos; at = xml.find("<Attr ", at + 1)) {
    // The element ends at the first '>', which holds for ToXml's output because Escaped turns that
    // character into &gt;. An element that is never closed ends the search, keeping the fields
    // found so far.
    const auto close = xml.find('>', at);
    if (close == std::string::npos) break;
    const std::string element = xml.substr(at, close - at);
    bool hasId = false, hasValue = false;
    const std::string id = AttributeOf(element, "id", hasId);
    const std::string value = AttributeOf(element, "value", hasValue);
    if (!hasId || !hasValue) continue;
    for (const auto& [key, field] : fields) {
      // The first non-empty value for an id wins; later duplicates are ignored.
      if (id == key && field->empty()) *field = value;
    }
  }
  return info;
}

}  // namespace vst3host
