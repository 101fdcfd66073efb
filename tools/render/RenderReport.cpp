/*
 * Turns finished renders into one JSON text by passing a single JsonWriter from section to
 * section. Each helper adds its keys to the object that is open when it is called and closes what
 * it opened itself, so the order of calls is the order of keys in the document. A single render
 * puts the per-file fields straight into the top-level object, while a batch puts the same fields
 * into one object per array entry. Levels come from the result's LevelSummary, block size and
 * precision from the recipe's options.
 */
#include "tools/render/RenderReport.h"

#include "tools/render/JsonWriter.h"
#include "tools/render/PluginInstance.h"
#include "tools/render/RenderRecipe.h"

namespace render {
namespace {

// The overall peak and rms are the caller's figures, not worked out here from the two channel
// values.
void Levels(JsonWriter& json, const char* key, double peak, double rms, const double (&peaks)[2],
            const double (&rmss)[2]) {
  json.Key(key).BeginObject().Field("peakDbfs", peak).Field("rmsDbfs", rms).Key("channels").BeginArray();
  for (int c = 0; c < 2; ++c) json.BeginObject().Field("peakDbfs", peaks[c]).Field("rmsDbfs", rmss[c]).EndObject();
  json.EndArray().EndObject();
}

// The preset the settings started from, when there was one.
void Preset(JsonWriter& json, const RenderRecipe& recipe) {
  // Without a preset the key is left out rather than written empty, so readers of the JSON must
  // treat it as optional.
  if (recipe.PresetName().empty()) return;
  json.Key("preset").BeginObject().Field("name", recipe.PresetName()).Field("from", recipe.PresetSource()).EndObject();
}

}  // namespace

// Reads the identity from the recipe's catalogue instance, so a batch in which no file rendered
// still names its module. The factory's vendor stands in when the class gives none.
void RenderReport::Module(JsonWriter& json, const RenderRecipe& recipe) {
  const ModuleIdentity& id = recipe.Catalogue().Identity();
  json.Key("module")
      .BeginObject()
      .Field("path", id.path)
      .Field("binary", id.binary)
      .Field("name", id.className)
      .Field("classId", id.classId)
      .Field("category", id.category)
      .Field("subCategories", id.subCategories)
      .Field("vendor", id.classVendor.empty() ? id.factoryVendor : id.classVendor)
      .Field("version", id.version)
      .Field("sdkVersion", id.sdkVersion)
      .EndObject();
}

// Ids are widened to 64 bits because VST3 parameter ids are unsigned 32-bit numbers; one above
// 2147483647 would turn negative in a signed 32-bit field.
void RenderReport::Settings(JsonWriter& json, const std::vector<ParameterValue>& parameters) {
  json.Key("settings").BeginArray();
  for (const ParameterValue& p : parameters) {
    json.BeginObject()
        .Field("id", static_cast<std::int64_t>(p.id))
        .Field("title", p.title)
        .Field("value", p.plain)
        .Field("unit", p.unit)
        .Field("text", p.text)
        .Field("default", p.isDefault)
        .EndObject();
  }
  json.EndArray();
}

void RenderReport::FileFields(JsonWriter& json, const RenderResult& result, const RenderRecipe& recipe) {
  const RenderOptions& options = recipe.Options();
  json.Field("input", result.input).Field("output", result.output);
  if (!result.plot.empty()) json.Field("plot", result.plot);
  json.Key("audio")
      .BeginObject()
      .Field("frames", result.frames)
      .Field("sampleRate", result.sampleRate)
      .Field("seconds", result.AudioSeconds())
      .Field("sampleBits", options.doublePrecision ? 64 : 32)
      .Field("blockFrames", options.blockSize)
      .EndObject();
  const LevelSummary& levels = *result.levels;
  const double inPeaks[2] = {levels.InputPeakDb(0), levels.InputPeakDb(1)};
  const double inRms[2] = {levels.InputRmsDb(0), levels.InputRmsDb(1)};
  const double outPeaks[2] = {levels.OutputPeakDb(0), levels.OutputPeakDb(1)};
  const double outRms[2] = {levels.OutputRmsDb(0), levels.OutputRmsDb(1)};
  json.Key("levels").BeginObject();
  Levels(json, "input", levels.InputPeakDb(), levels.InputRmsDb(), inPeaks, inRms);
  Levels(json, "output", levels.OutputPeakDb(), levels.OutputRmsDb(), outPeaks, outRms);
  json.EndObject();
  json.Key("gainReduction")
      .BeginObject()
      .Field("meteredFromSeconds", levels.MeteredFromSeconds())
      .Field("windowSeconds", 0.01)
      .Field("audibleAboveDbfs", -60.0)
      .Key("channels")
      .BeginArray();
  // A window counts for 0.01 s, the figure reported as windowSeconds above, so 250 windows become
  // 2.5 metered seconds. The two numbers must change together.
  for (int c = 0; c < 2; ++c) {
    const ReductionStats& r = levels.Reduction(c);
    json.BeginObject()
        .Field("channel", c == 0 ? "left" : "right")
        .Field("largestDb", r.largestDb)
        .Field("averageDb", r.averageDb)
        .Field("meteredSeconds", static_cast<double>(r.windows) * 0.01)
        .EndObject();
  }
  json.EndArray().EndObject();
  // The first curve decides for both: if it is empty the key is left out, otherwise both
  // compressors get an entry, even one without points.
  if (!result.curves[0].empty()) {
    json.Key("transferCurves").BeginArray();
    for (int c = 0; c < 2; ++c) {
      json.BeginObject().Field("compressor", c + 1).Key("points").BeginArray();
      for (const CurvePoint& p : result.curves[c]) {
        json.BeginObject().Field("inputDbfs", p.inputDb).Field("outputDbfs", p.outputDb).EndObject();
      }
      json.EndArray().EndObject();
    }
    json.EndArray();
  }
  json.Key("speed")
      .BeginObject()
      .Field("seconds", result.seconds)
      .Field("timesRealTime", result.TimesRealTime())
      .EndObject();
}

std::string RenderReport::Single(const RenderResult& result, const RenderRecipe& recipe) {
  JsonWriter json;
  json.BeginObject();
  Module(json, recipe);
  Preset(json, recipe);
  Settings(json, result.parameters);
  FileFields(json, result, recipe);
  json.EndObject();
  return json.Text();
}

std::string RenderReport::Batch(const std::vector<FileOutcome>& files, const RenderRecipe& recipe, double seconds,
                                int jobs) {
  JsonWriter json;
  json.BeginObject();
  Module(json, recipe);
  Preset(json, recipe);
  // Every file had the same settings; the first that rendered shows them.
  for (const FileOutcome& file : files) {
    // If no file rendered, the loop ends without writing and the document has no settings key.
    if (!file.result) continue;
    Settings(json, file.result->parameters);
    break;
  }
  double audio = 0.0;
  json.Key("files").BeginArray();
  for (const FileOutcome& file : files) {
    json.BeginObject();
    if (file.result) {
      json.Field("ok", true);
      FileFields(json, *file.result, recipe);
      audio += file.result->AudioSeconds();
    } else {
      json.Field("ok", false).Field("input", file.input).Field("error", file.error);
    }
    json.EndObject();
  }
  json.EndArray();
  // Divides the audio of the rendered files by the time the caller passed: three one-minute files
  // in 6 s give 180 / 6 = 30. Failed files add no audio, and a time of zero yields 0 instead of a
  // division by zero.
  json.Key("speed")
      .BeginObject()
      .Field("seconds", seconds)
      .Field("jobs", jobs)
      .Field("timesRealTime", seconds > 0.0 ? audio / seconds : 0.0)
      .EndObject();
  json.EndObject();
  return json.Text();
}

}  // namespace render
