/*
 * Builds the JSON text by appending, with commas and line breaks worked out from a small state.
 * mEmpty holds one flag per open level, and mAfterKey says that a key is waiting for its value.
 * Each value, key and opening bracket passes through BeforeValue, which reads and updates both, so
 * callers never write separators themselves.
 */
#include "tools/render/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace render {

void JsonWriter::NewLine() {
  mText += '\n';
  mText.append(2 * mEmpty.size(), ' ');
}

// A value after a key stays on the key's line. Elsewhere an item gets a comma unless it is the
// first of its level, then a line of its own; the outermost value gets neither.
void JsonWriter::BeforeValue() {
  if (mAfterKey) {
    mAfterKey = false;
    return;
  }
  if (mEmpty.empty()) return;
  if (!mEmpty.back()) mText += ',';
  mEmpty.back() = false;
  NewLine();
}

void JsonWriter::Open(char bracket) {
  BeforeValue();
  mText += bracket;
  mEmpty.push_back(true);
}

// Needs an open level. It is popped before NewLine so that the bracket lines up with the outer
// level; an empty level closes on the same line, as {}.
void JsonWriter::Close(char bracket) {
  const bool empty = mEmpty.back();
  mEmpty.pop_back();
  if (!empty) NewLine();
  mText += bracket;
}

JsonWriter& JsonWriter::BeginObject() {
  Open('{');
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  Close('}');
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Open('[');
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  Close(']');
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  BeforeValue();
  Quoted(key);
  mText += ": ";
  mAfterKey = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
  BeforeValue();
  Quoted(value);
  return *this;
}

JsonWriter& JsonWriter::Number(double value) {
  BeforeValue();
  if (!std::isfinite(value)) {
    mText += "null";
    return *this;
  }
  // The shortest text that reads back as the same double.
  char text[32];
  // 32 characters are enough, as the longest shortest form of a double takes 24. No terminator is
  // written, hence the append up to result.ptr.
  const auto result = std::to_chars(text, text + sizeof text, value);
  mText.append(text, result.ptr);
  return *this;
}

JsonWriter& JsonWriter::Integer(std::int64_t value) {
  BeforeValue();
  mText += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  mText += value ? "true" : "false";
  return *this;
}

namespace {

// The length of the well-formed UTF-8 sequence at text[i], or 0 when the
// bytes there are not one (file names need not be UTF-8; JSON must be).
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  unsigned min = 0;
  // C0 and C1 could start only overlong forms, and bytes above F4 only codes past 10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  unsigned code = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    code = (code << 6) | (next & 0x3F);
  }
  // Rejects overlong forms, codes beyond Unicode and surrogate halves.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

void JsonWriter::Quoted(std::string_view text) {
  mText += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t length = SequenceLength(text, i);
      if (length == 0) {
        // Replaces this one byte; the scan resumes at the next.
        mText += "\ufffd";
      } else {
        mText.append(text.substr(i, length));
        i += length - 1;
      }
      continue;
    }
    switch (c) {
      case '"': mText += "\\\""; break;
      case '\\': mText += "\\\\"; break;
      case '\n': mText += "\\n"; break;
      case '\r': mText += "\\r"; break;
      case '\t': mText += "\\t"; break;
      default:
        if (c < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          mText += escape;
        } else {
          mText += static_cast<char>(c);
        }
    }
  }
  mText += '"';
}

}  // namespace render
