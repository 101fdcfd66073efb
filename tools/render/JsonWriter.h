#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// Writes one JSON document, indented, into a string. The caller nests the
// calls correctly; keys go before every value inside an object. Numbers
// that JSON cannot hold (infinities, NaN) are written as null.
class JsonWriter {
public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view key);
  JsonWriter& String(std::string_view value);
  JsonWriter& Number(double value);
  JsonWriter& Integer(std::int64_t value);
  JsonWriter& Bool(bool value);

  // Key and value in one call.
  template <class T>
  JsonWriter& Field(std::string_view key, const T& value) {
    Key(key);
    return Value(value);
  }

  // The document, with a final newline.
  std::string Text() const { return mText + "\n"; }

private:
  JsonWriter& Value(double v) { return Number(v); }
  JsonWriter& Value(int v) { return Integer(v); }
  JsonWriter& Value(std::int64_t v) { return Integer(v); }
  JsonWriter& Value(bool v) { return Bool(v); }
  JsonWriter& Value(const std::string& v) { return String(v); }
  JsonWriter& Value(const char* v) { return String(v); }

  void BeforeValue();
  void Open(char bracket);
  void Close(char bracket);
  void NewLine();
  void Quoted(std::string_view text);

  std::string mText;
  std::vector<bool> mEmpty;  // per open level: nothing written in it yet
  bool mAfterKey = false;
};

}  // namespace render
