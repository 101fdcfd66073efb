#pragma once
// What Ardour 7 keeps of the compressor in a session file (NAME.ardour, XML):
//
//   <Processor ... type="vst3" unique-id="F2AEE70D00DE4F4E516F72766B6F6F32">
//     <vst3 ...>
//       <Port id="PARAM-ID" value="PLAIN"/> ...   the bypass ID and IDs 0 to 16,
//                                                 as Ardour last read them
//       <chunk>BASE64</chunk>                     the plug-in's own state
//     </vst3>
//     <Controllable name="TITLE" value="PLAIN" parameter="INDEX"/> ...
//   </Processor>
//
// The chunk is what Ardour restores the plug-in from. Decoded it is a VST3
// preset container: "VST3", a 32-bit version (1), the class ID as 32 ASCII
// hex digits, the 64-bit offset of the chunk list; the data; then "List", a
// 32-bit count and entries of a 4-character ID, a 64-bit offset and a 64-bit
// size. The one entry is "Cont", the 140 bytes of the controller's state;
// there is no "Comp", as the component keeps no state of its own.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace ArdourSessionFile {

// The start tag through the end tag of the first processor with this unique ID.
inline std::string ProcessorElement(const std::string& xml, const std::string& uniqueId) {
  const auto id = xml.find("unique-id=\"" + uniqueId + "\"");
  if (id == std::string::npos) return {};
  const auto start = xml.rfind("<Processor ", id);
  const auto end = xml.find("</Processor>", id);
  if (start == std::string::npos || end == std::string::npos) return {};
  return xml.substr(start, end + std::strlen("</Processor>") - start);
}

inline std::string ElementText(const std::string& xml, const std::string& name) {
  const std::string open = "<" + name + ">";
  const auto start = xml.find(open);
  const auto end = xml.find("</" + name + ">", start);
  if (start == std::string::npos || end == std::string::npos) return {};
  return xml.substr(start + open.size(), end - start - open.size());
}

// Standard base64; anything outside the alphabet but padding and white
// space makes it fail.
inline std::optional<std::vector<std::uint8_t>> Base64Decode(const std::string& text) {
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    else if (c == '=' || c == '\n' || c == '\r' || c == ' ' || c == '\t')
      continue;
    else
      return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<std::uint8_t>(bits >> 16));
      out.push_back(static_cast<std::uint8_t>(bits >> 8));
      out.push_back(static_cast<std::uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  if (count == 2) out.push_back(static_cast<std::uint8_t>(bits >> 4));
  if (count == 3) {
    out.push_back(static_cast<std::uint8_t>(bits >> 10));
    out.push_back(static_cast<std::uint8_t>(bits >> 2));
  }
  return out;
}

template <class T>
bool ReadLittleEndian(const std::vector<std::uint8_t>& bytes, std::uint64_t at, T& value) {
  if (at > bytes.size() || bytes.size() - at < sizeof(T)) return false;
  std::memcpy(&value, bytes.data() + at, sizeof(T));  // little-endian machine
  return true;
}

// One entry of the container's chunk list ("Cont", "Comp"), or nothing when
// the container is malformed, is for another class or lacks the entry.
inline std::optional<std::vector<std::uint8_t>> ContainerEntry(const std::vector<std::uint8_t>& container,
                                                               const std::string& classId, const char (&id)[5]) {
  constexpr std::uint64_t kHeader = 4 + 4 + 32 + 8;
  std::int32_t version = 0;
  std::int64_t listAt = 0;
  if (container.size() < kHeader || std::memcmp(container.data(), "VST3", 4) != 0 ||
      !ReadLittleEndian(container, 4, version) || version < 1 ||
      std::string(container.begin() + 8, container.begin() + 40) != classId ||
      !ReadLittleEndian(container, 40, listAt) || listAt < 0) {
    return std::nullopt;
  }
  const auto list = static_cast<std::uint64_t>(listAt);
  std::int32_t entries = 0;
  if (list > container.size() || container.size() - list < 8 || std::memcmp(container.data() + list, "List", 4) != 0 ||
      !ReadLittleEndian(container, list + 4, entries)) {
    return std::nullopt;
  }
  for (std::int32_t e = 0; e < entries; ++e) {
    const std::uint64_t at = list + 8 + 20 * static_cast<std::uint64_t>(e);
    std::int64_t offset = 0;
    std::int64_t size = 0;
    if (!ReadLittleEndian(container, at + 4, offset) || !ReadLittleEndian(container, at + 12, size)) break;
    if (std::memcmp(container.data() + at, id, 4) != 0) continue;
    if (offset < 0 || size < 0 || static_cast<std::uint64_t>(offset) > container.size() ||
        container.size() - static_cast<std::uint64_t>(offset) < static_cast<std::uint64_t>(size)) {
      return std::nullopt;
    }
    const auto first = container.begin() + static_cast<std::ptrdiff_t>(offset);
    return std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(size));
  }
  return std::nullopt;
}

// The controller state Ardour keeps for the first processor of this class.
inline std::optional<std::vector<std::uint8_t>> ControllerState(const std::string& sessionXml,
                                                                const std::string& classId) {
  const auto chunk = Base64Decode(ElementText(ProcessorElement(sessionXml, classId), "chunk"));
  if (!chunk) return std::nullopt;
  return ContainerEntry(*chunk, classId, "Cont");
}

}  // namespace ArdourSessionFile
