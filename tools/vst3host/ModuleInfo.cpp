/*
 * Turns a plug-in factory's records into a ModuleInfo and prints that as JSON5 text. Read copies
 * the factory record, then has ReadClass merge the records of each class, and adds the snapshot
 * files it finds on disk. ToJson5 walks the filled structure through the Json5 writer, which
 * tracks only its text and nesting depth, so Open and Close calls must pair up. A refused record
 * throws out of Read, so a half-filled result is not returned.
 */
#include "tools/vst3host/ModuleInfo.h"

#include "tools/vst3host/InterfacePtr.h"
#include "tools/vst3host/Utf16.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace vst3host {
namespace {

// The scales hosts know snapshots at.
constexpr double kSnapshotScales[] = {1.0, 1.5, 2.0, 3.0};

// The array reference carries the field's size into N, so the scan stops at the end of the field
// even when the text fills it without a terminator.
template <std::size_t N>
std::string Fixed(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

// "Fx|Dynamics" gives "Fx" and "Dynamics"; a trailing bar gives a last empty part. The loop
// condition only guards empty text, which gives no parts rather than one empty part, and ToJson5
// relies on that to leave the list out.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (!text.empty()) {
    const auto bar = text.find('|', from);
    parts.push_back(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  return parts;
}

void Check(vst3::tresult result, const char* call) {
  if (result != vst3::kResultOk) throw std::runtime_error(std::string("the factory refused ") + call);
}

// The class ID, category and cardinality come from the first record whichever newer interface
// exists. The newer records add flags, sub-categories, vendor and versions; with neither interface
// those keep their defaults. A refusal by a newer interface throws instead of falling back to an
// older one.
ModuleInfo::Class ReadClass(vst3::IPluginFactory& factory, vst3::int32 index) {
  ModuleInfo::Class c;
  vst3::PClassInfo info{};
  Check(factory.getClassInfo(index, &info), "getClassInfo");
  c.cid = vst3::uidText(info.cid).c_str();
  c.category = Fixed(info.category);
  c.name = Fixed(info.name);
  c.cardinality = info.cardinality;
  if (auto factory3 = QueryInterface<vst3::IPluginFactory3>(&factory)) {
    vst3::PClassInfoW w{};
    Check(factory3->getClassInfoUnicode(index, &w), "getClassInfoUnicode");
    // Replaces the name taken from the first record; the branch for the second record keeps that
    // one.
    c.name = FromUtf16(w.name, std::size(w.name));
    c.classFlags = w.classFlags;
    c.subCategories = Split(Fixed(w.subCategories));
    c.vendor = FromUtf16(w.vendor, std::size(w.vendor));
    c.version = FromUtf16(w.version, std::size(w.version));
    c.sdkVersion = FromUtf16(w.sdkVersion, std::size(w.sdkVersion));
  } else if (auto factory2 = QueryInterface<vst3::IPluginFactory2>(&factory)) {
    vst3::PClassInfo2 i2{};
    Check(factory2->getClassInfo2(index, &i2), "getClassInfo2");
    c.classFlags = i2.classFlags;
    c.subCategories = Split(Fixed(i2.subCategories));
    c.vendor = Fixed(i2.vendor);
    c.version = Fixed(i2.version);
    c.sdkVersion = Fixed(i2.sdkVersion);
  }
  return c;
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    // A plain char may be signed; without the cast, UTF-8 bytes could be negative and pass the c <
    // 0x20 test.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// %g drops trailing zeros: 1.0 prints as 1 and 1.5 as 1.5.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Writes members one a line, each followed by a comma, as the SDK does.
class Json5 {
public:
  // Writes the opening line at the current depth before going deeper; Close steps back first, so
  // both brackets line up.
  void Open(const std::string& key, char bracket) {
    Line(Key(key) + bracket);
    ++mDepth;
  }
  void Close(char bracket) {
    --mDepth;
    Line(std::string(1, bracket) + ",");
  }
  void Text(const std::string& key, const std::string& value) { Line(Key(key) + Quoted(value) + ","); }
  // The value goes in as it stands, so the caller must pass valid JSON5, such as a number or text
  // already run through Quoted.
  void Raw(const std::string& key, const std::string& value) { Line(Key(key) + value + ","); }
  void Bool(const std::string& key, bool value) { Raw(key, value ? "true" : "false"); }
  // Call once, after the outermost Close: the text then ends in a bracket, a comma and a newline,
  // and the comma is the second character from the end.
  std::string Done() {
    // The outermost closing bracket takes no comma.
    mText.erase(mText.size() - 2, 1);
    return mText;
  }

private:
  // An empty key marks an array element or the root object, which is written without a name.
  static std::string Key(const std::string& key) { return key.empty() ? "" : Quoted(key) + ": "; }
  void Line(const std::string& text) { mText += std::string(static_cast<std::size_t>(2 * mDepth), ' ') + text + '\n'; }

  std::string mText;
  int mDepth = 0;
};

}  // namespace

std::string ModuleInfo::SnapshotPath(const std::string& cid, double scaleFactor) {
  // The exact comparison is fine because 1.0 is represented exactly. Other scales keep one
  // decimal, so 1.5 gives "_snapshot_1.5x.png" and 3 gives "_snapshot_3.0x.png".
  if (scaleFactor == 1.0) return "Snapshots/" + cid + "_snapshot.png";
  char scale[16];
  std::snprintf(scale, sizeof scale, "%.1f", scaleFactor);
  return "Snapshots/" + cid + "_snapshot_" + scale + "x.png";
}

ModuleInfo ModuleInfo::Read(vst3::IPluginFactory& factory, const std::string& bundleName,
                            const std::string& resourcesDir) {
  ModuleInfo module;
  module.name = bundleName;
  vst3::PFactoryInfo info{};
  Check(factory.getFactoryInfo(&info), "getFactoryInfo");
  module.vendor = Fixed(info.vendor);
  module.url = Fixed(info.url);
  module.email = Fixed(info.email);
  module.unicode = (info.flags & vst3::PFactoryInfo::kUnicode) != 0;
  module.classesDiscardable = (info.flags & vst3::PFactoryInfo::kClassesDiscardable) != 0;
  module.componentNonDiscardable = (info.flags & vst3::PFactoryInfo::kComponentNonDiscardable) != 0;
  const vst3::int32 count = factory.countClasses();
  for (vst3::int32 i = 0; i < count; ++i) {
    Class c = ReadClass(factory, i);
    for (const double scale : kSnapshotScales) {
      const std::string path = SnapshotPath(c.cid, scale);
      std::error_code error;
      // The overload with an error code returns false for a missing or unreadable path instead of
      // throwing, so an absent snapshot is simply not listed.
      if (std::filesystem::is_regular_file(std::filesystem::path(resourcesDir) / path, error)) {
        c.snapshots.push_back({scale, path});
      }
    }
    module.classes.push_back(std::move(c));
  }
  // Stays empty when there are no classes or the first one reported no version.
  if (!module.classes.empty()) module.version = module.classes.front().version;
  return module;
}

std::string ModuleInfo::ToJson5() const {
  Json5 json;
  json.Open("", '{');
  json.Text("Name", name);
  json.Text("Version", version);
  json.Open("Factory Info", '{');
  json.Text("Vendor", vendor);
  json.Text("URL", url);
  json.Text("E-Mail", email);
  json.Open("Flags", '{');
  json.Bool("Unicode", unicode);
  json.Bool("Classes Discardable", classesDiscardable);
  json.Bool("Component Non Discardable", componentNonDiscardable);
  json.Close('}');
  json.Close('}');
  json.Open("Classes", '[');
  for (const Class& c : classes) {
    json.Open("", '{');
    json.Text("CID", c.cid);
    json.Text("Category", c.category);
    json.Text("Name", c.name);
    json.Text("Vendor", c.vendor);
    json.Text("Version", c.version);
    json.Text("SDKVersion", c.sdkVersion);
    // Lists that would be empty are left out, as optional.
    if (!c.subCategories.empty()) {
      json.Open("Sub Categories", '[');
      for (const std::string& sub : c.subCategories) json.Raw("", Quoted(sub));
      json.Close(']');
    }
    json.Raw("Class Flags", std::to_string(c.classFlags));
    json.Raw("Cardinality", std::to_string(c.cardinality));
    if (!c.snapshots.empty()) {
      json.Open("Snapshots", '[');
      for (const Snapshot& s : c.snapshots) {
        json.Open("", '{');
        json.Raw("Scale Factor", Number(s.scaleFactor));
        json.Text("Path", s.path);
        json.Close('}');
      }
      json.Close(']');
    }
    json.Close('}');
  }
  json.Close(']');
  json.Close('}');
  return json.Done();
}

}  // namespace vst3host
