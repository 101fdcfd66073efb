// The controller's texts and conversions with arbitrary input, for every
// parameter the host sees and for IDs it does not. Texts handed out must be
// zero-terminated within 128 units; numbers handed out must not be NaN, and
// for known parameters must lie in the normalised range or the plain range;
// a display text must read back.
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzPlugin.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kTextUnits = 128;
constexpr vst3::ParamID kPluginParams = 17;

bool IsKnown(const fuzz::FuzzPlugin& plug, vst3::ParamID id) {
  const auto& list = plug.Parameters();
  return std::any_of(list.begin(), list.end(), [id](const vst3::ParameterInfo& p) { return p.id == id; });
}

// The text in a buffer of exactly its length plus the zero, so that reading
// past the zero is seen.
std::unique_ptr<vst3::TChar[]> HostText(const vst3::TChar* units, std::size_t n) {
  std::unique_ptr<vst3::TChar[]> text(new vst3::TChar[n + 1]);
  std::copy_n(units, n, text.get());
  text[n] = 0;
  return text;
}

void CheckReadNumber(vst3::tresult result, double normalized) {
  if (result == vst3::kResultOk) {
    FUZZ_CHECK(std::isfinite(normalized) && normalized >= 0.0 && normalized <= 1.0);
  }
}

// A display text, checked for its zero, and read back.
void CheckDisplayText(fuzz::FuzzPlugin& plug, vst3::ParamID id, double normalized) {
  std::unique_ptr<vst3::TChar[]> text(new vst3::TChar[kTextUnits]);
  std::fill_n(text.get(), kTextUnits, vst3::TChar(0xFFFF));
  if (plug.Controller().getParamStringByValue(id, normalized, text.get()) != vst3::kResultOk) {
    return;
  }
  const vst3::TChar* end = std::find(text.get(), text.get() + kTextUnits, vst3::TChar(0));
  FUZZ_CHECK(end != text.get() + kTextUnits);
  double back = -1.0;
  FUZZ_CHECK(plug.Controller().getParamValueByString(id, text.get(), &back) == vst3::kResultOk);
  CheckReadNumber(vst3::kResultOk, back);
}

void CheckConversions(fuzz::FuzzPlugin& plug, vst3::ParamID id, double value) {
  const bool known = IsKnown(plug, id);
  const double plain = plug.Controller().normalizedParamToPlain(id, value);
  const double normalized = plug.Controller().plainParamToNormalized(id, value);
  FUZZ_CHECK(!std::isnan(plain) && !std::isnan(normalized));
  if (known) {
    const double low = plug.Controller().normalizedParamToPlain(id, 0.0);
    const double high = plug.Controller().normalizedParamToPlain(id, 1.0);
    FUZZ_CHECK(plain >= std::fmin(low, high) && plain <= std::fmax(low, high));
    // Bypass and preset hand a plain value back unchanged, as documented
    // for the IDs the framework adds.
    if (id < kPluginParams) FUZZ_CHECK(normalized >= 0.0 && normalized <= 1.0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzPlugin& plug = fuzz::FuzzPlugin::Shared();  // nothing here changes it
  fuzz::FuzzInput input(data, size);
  std::vector<vst3::ParamID> ids;
  for (const vst3::ParameterInfo& info : plug.Parameters()) ids.push_back(info.id);
  const vst3::ParamID unknown = input.Read<vst3::ParamID>();
  ids.push_back(unknown);
  ids.push_back(static_cast<vst3::ParamID>(plug.Parameters().size() - 2));  // one past the plug-in's own
  ids.push_back(~vst3::ParamID{0});

  const double value = input.Number();
  const std::size_t units = std::min<std::size_t>(input.Byte(), 200);
  std::vector<vst3::TChar> raw;
  for (std::size_t i = 0; i < units && !input.Empty(); ++i) {
    // Mostly printable ASCII, the characters numbers are made of.
    const auto u = input.Read<vst3::TChar>();
    raw.push_back((u & 0xC000) == 0xC000 ? u : static_cast<vst3::TChar>(" +-.,0123456789eEinfINFaodBmsx/%"[u % 32]));
  }
  raw.erase(std::find(raw.begin(), raw.end(), vst3::TChar(0)), raw.end());
  const auto text = HostText(raw.data(), raw.size());

  for (const vst3::ParamID id : ids) {
    double normalized = -1.0;
    CheckReadNumber(plug.Controller().getParamValueByString(id, text.get(), &normalized), normalized);
    CheckDisplayText(plug, id, value);
    CheckConversions(plug, id, value);
  }
  return 0;
}
