#pragma once
#include "tools/render/FileOutcome.h"
#include "tools/render/RenderResult.h"

#include <string>
#include <vector>

namespace render {

class JsonWriter;
class RenderRecipe;

// The summary of a render as a JSON document: the module's identity, the
// settings used (title, plain value, unit), the input and output levels, the
// gain reduction as the meter read it, and the render's speed. Levels are in
// dBFS and reductions in dB, with full precision; silence (-inf) is null.
class RenderReport {
public:
  static std::string Single(const RenderResult& result, const RenderRecipe& recipe);
  // A batch: module and settings once, then one entry per file in the order
  // given, failed files with their reason.
  static std::string Batch(const std::vector<FileOutcome>& files, const RenderRecipe& recipe, double seconds, int jobs);

private:
  static void Module(JsonWriter& json, const RenderRecipe& recipe);
  static void Settings(JsonWriter& json, const std::vector<ParameterValue>& parameters);
  static void FileFields(JsonWriter& json, const RenderResult& result, const RenderRecipe& recipe);
};

}  // namespace render
