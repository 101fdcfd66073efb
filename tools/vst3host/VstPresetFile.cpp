/*
 * Turns the bytes of a preset file into a VstPreset and back again. Parse checks the magic and the
 * length, then has ReadList bounds-check the chunk list before it copies chunk contents out.
 * Compose works in one pass: it writes a header with a zero list offset, appends the chunks while
 * noting where they begin, and patches the offset once the list's place is known. Both work on
 * whole buffers in memory and keep nothing between calls.
 */
#include "tools/vst3host/VstPresetFile.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace vst3host {
namespace {

// Magic 4, version 4, class ID 32 and list offset 8 make 48 bytes, so the class ID sits at 8 and
// the list offset at 40.
constexpr std::size_t kHeaderSize = 48;
// An ID of 4 bytes, then an offset and a size of 8 bytes each.
constexpr std::size_t kListEntrySize = 20;
constexpr std::int32_t kFormatVersion = 1;

// Starts at the highest byte, so 34 12 becomes 0x12 and then 0x1234. Working byte by byte makes it
// independent of the machine's byte order and of p's alignment.
std::uint64_t Little(const std::uint8_t* p, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

void PutLittle(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutBytes(std::vector<std::uint8_t>& out, const void* bytes, std::size_t length) {
  // An empty vector's data() may be null, which memcpy must not be given even for a length of
  // zero.
  if (length == 0) return;
  const std::size_t at = out.size();
  out.resize(at + length);
  std::memcpy(out.data() + at, bytes, length);
}

bool IsHexDigit(std::uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

std::string ClassIdText(const std::uint8_t* p) {
  std::string text;
  for (int i = 0; i < 32; ++i) {
    if (!IsHexDigit(p[i])) throw std::runtime_error("its class ID is not 32 hex digits");
    const char c = static_cast<char>(p[i]);
    // Letters come out in upper case, so a file with "ab" and one with "AB" yield the same
    // classId.
    text.push_back(c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return text;
}

struct Entry {
  std::string id;
  std::uint64_t offset;
  std::uint64_t size;
};

// The list, each entry checked to lie inside the file after the header.
std::vector<Entry> ReadList(const std::uint8_t* data, std::size_t size) {
  const std::uint64_t listOffset = Little(data + 40, 8);
  // The order matters: the unsigned subtraction cannot wrap once listOffset is known not to exceed
  // size. The 8 bytes are "List" and the count.
  if (listOffset < kHeaderSize || listOffset > size || size - listOffset < 8) {
    throw std::runtime_error("it is truncated: its chunk list is not inside the file");
  }
  const std::uint8_t* list = data + listOffset;
  if (std::memcmp(list, "List", 4) != 0) throw std::runtime_error("its chunk list is damaged");
  const std::uint64_t count = Little(list + 4, 4);
  // Divides the room left instead of multiplying the count: 50 bytes after the list's head hold 50
  // / 20 = 2 entries, so a count of 3 throws.
  if (count > (size - listOffset - 8) / kListEntrySize) {
    throw std::runtime_error("it is truncated: its chunk list ends early");
  }
  std::vector<Entry> entries;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint8_t* e = list + 8 + i * kListEntrySize;
    Entry entry{std::string(reinterpret_cast<const char*>(e), 4), Little(e + 4, 8), Little(e + 12, 8)};
    // Compares size with the room after offset, since offset + size could wrap around in 64 bits.
    // An empty chunk at the very end of the file passes.
    if (entry.offset < kHeaderSize || entry.offset > size || entry.size > size - entry.offset) {
      throw std::runtime_error("it is truncated: its chunk \"" + entry.id + "\" is not inside the file");
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

VstPreset VstPresetFile::Parse(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || std::memcmp(data, "VST3", 4) != 0) throw std::runtime_error("it is not a VST3 preset file");
  if (size < kHeaderSize) throw std::runtime_error("it is truncated: its header ends early");
  VstPreset preset;
  preset.classId = ClassIdText(data + 8);
  // Later entries of the same ID are ignored, as hosts read the first.
  bool seenComponent = false, seenInfo = false;
  for (const Entry& entry : ReadList(data, size)) {
    const auto* begin = data + entry.offset;
    const auto* end = begin + entry.size;
    // The flag, not an empty vector, marks the chunk as found, so an empty first "Comp" still wins
    // over a later one.
    if (entry.id == "Comp" && !seenComponent) {
      preset.component.assign(begin, end);
      seenComponent = true;
    } else if (entry.id == "Cont" && !preset.hasController) {
      preset.controller.assign(begin, end);
      preset.hasController = true;
    } else if (entry.id == "Info" && !seenInfo) {
      preset.metaInfo.assign(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(entry.size));
      seenInfo = true;
    }
  }
  return preset;
}

std::vector<std::uint8_t> VstPresetFile::Compose(const VstPreset& preset) {
  if (preset.classId.size() != 32) throw std::invalid_argument("a preset's class ID is 32 hex digits");
  std::vector<std::uint8_t> out;
  PutBytes(out, "VST3", 4);
  PutLittle(out, kFormatVersion, 4);
  PutBytes(out, preset.classId.data(), 32);
  PutLittle(out, 0, 8);  // the list's offset, known at the end

  std::vector<Entry> entries;
  auto chunk = [&](const char* id, const std::uint8_t* bytes, std::size_t length) {
    // Must run before the bytes are appended, while out.size() is still the chunk's start.
    entries.push_back({id, out.size(), length});
    PutBytes(out, bytes, length);
  };
  chunk("Comp", preset.component.data(), preset.component.size());
  // hasController decides, not the length, so an empty controller state still gets an entry of
  // size 0 and Parse restores the flag.
  if (preset.hasController) chunk("Cont", preset.controller.data(), preset.controller.size());
  if (!preset.metaInfo.empty()) {
    chunk("Info", reinterpret_cast<const std::uint8_t*>(preset.metaInfo.data()), preset.metaInfo.size());
  }

  const std::uint64_t listOffset = out.size();
  // Overwrites the eight zero bytes reserved at offset 40, lowest byte first.
  for (int i = 0; i < 8; ++i) out[40 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(listOffset >> (8 * i));
  PutBytes(out, "List", 4);
  PutLittle(out, entries.size(), 4);
  for (const Entry& entry : entries) {
    PutBytes(out, entry.id.data(), 4);
    PutLittle(out, entry.offset, 8);
    PutLittle(out, entry.size, 8);
  }
  return out;
}

}  // namespace vst3host
