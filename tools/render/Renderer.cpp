/*
 * Carries out one run: either a table of the plug-in's parameters or a render followed by a text
 * summary. Listing opens the plug-in directly from the module path. Rendering first builds a
 * RenderRecipe, which loads the module and settings, then hands it with the file paths to a
 * RenderJob and prints from the result. Failures pass through as exceptions, so the summary
 * appears only after the job has returned.
 */
#include "tools/render/Renderer.h"

#include "tools/render/LevelSummary.h"
#include "tools/render/PluginInstance.h"
#include "tools/render/ProgressBar.h"
#include "tools/render/RenderJob.h"
#include "tools/render/RenderRecipe.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace render {
namespace {

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string PadRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

Renderer::Renderer(RenderOptions options) : mOptions(std::move(options)) {}

void Renderer::Run(std::ostream& out) {
  // Listing builds no recipe, so state, preset and --set options are not applied and the table
  // shows the plug-in's own defaults.
  if (mOptions.listParams) {
    const PluginInstance plugin(mOptions.modulePath);
    ListParameters(plugin, out);
    return;
  }
  Render(out);
}

// Works in two passes, because a column's width is known only once its longest cell has been
// built. The heading is an ordinary first row and so counts towards the widths.
void Renderer::ListParameters(const PluginInstance& plugin, std::ostream& out) const {
  struct Row {
    std::string id, title, unit, range, def;
  };
  std::vector<Row> rows{{"ID", "Title", "Unit", "Range", "Default"}};
  for (const auto& p : plugin.Parameters()) {
    Row row{std::to_string(p.id), p.title, p.units, "", ""};
    // A stepCount of n means n + 1 values, spread evenly over the normalized range: with 2 steps
    // the texts are read at 0, 0.5 and 1. Beyond 16 steps, or when the plug-in has no text for 0,
    // the plain range is shown instead.
    if (p.stepCount > 0 && p.stepCount <= 16 && !plugin.DisplayText(p.id, 0.0).empty()) {
      for (int k = 0; k <= p.stepCount; ++k) {
        if (k > 0) row.range += " | ";
        row.range += plugin.DisplayText(p.id, static_cast<double>(k) / p.stepCount);
      }
    } else {
      row.range = Number(p.minPlain) + " to " + Number(p.maxPlain);
    }
    row.def = plugin.DisplayText(p.id, p.defaultNormalized);
    // This fallback is the normalized default, from 0 to 1, unlike the range column's plain
    // values.
    if (row.def.empty()) row.def = Number(p.defaultNormalized);
    rows.push_back(std::move(row));
  }
  // Four widths for five columns: the default comes last and needs no padding.
  std::size_t widths[4] = {};
  for (const Row& row : rows) {
    widths[0] = std::max(widths[0], row.id.size());
    widths[1] = std::max(widths[1], row.title.size());
    widths[2] = std::max(widths[2], row.unit.size());
    widths[3] = std::max(widths[3], row.range.size());
  }
  for (const Row& row : rows) {
    out << PadRight(row.id, widths[0] + 2) << PadRight(row.title, widths[1] + 2) << PadRight(row.unit, widths[2] + 2)
        << PadRight(row.range, widths[3] + 2) << row.def << '\n';
  }
}

void Renderer::Render(std::ostream& out) const {
  const RenderRecipe recipe(mOptions);
  JobPaths paths;
  paths.input = mOptions.inputPath;
  paths.output = mOptions.outputPath;
  paths.plot = mOptions.plotPath;
  paths.report = mOptions.reportPath;
  paths.saveState = mOptions.saveStatePath;
  paths.savePreset = mOptions.savePresetPath;
  // The job is given the recipe, which must stay alive until the run is over; declaring it first
  // ensures that.
  RenderJob job(recipe, paths);
  std::unique_ptr<ProgressBar> progress;
  const RenderResult result = job.Run([&](std::int64_t done, std::int64_t total) {
    // The total is first known in the callback, so the bar is made there. A job that never reports
    // progress leaves it null, hence the test before Finish.
    if (!progress) progress = std::make_unique<ProgressBar>(total);
    progress->Update(done);
  });
  if (progress) progress->Finish();

  char line[256];
  std::snprintf(line, sizeof line, "%s -> %s: %lld frames at %d Hz (%.2f s of audio), %s, blocks of %d\n",
                result.input.c_str(), result.output.c_str(), static_cast<long long>(result.frames), result.sampleRate,
                result.AudioSeconds(), mOptions.doublePrecision ? "64-bit" : "32-bit", mOptions.blockSize);
  out << line;
  if (!recipe.PresetName().empty()) {
    out << "preset: \"" << recipe.PresetName() << "\" from " << recipe.PresetSource()
        << (mOptions.settings.empty() ? "" : ", --set on top") << '\n';
  }
  out << result.levels->Report();
  std::snprintf(line, sizeof line, "took %.3f s (%s)\n", result.seconds, result.TimesRealTimeText().c_str());
  out << line;
  if (!mOptions.saveStatePath.empty()) out << "state saved to " << mOptions.saveStatePath << '\n';
  if (!mOptions.savePresetPath.empty()) out << "preset saved to " << mOptions.savePresetPath << '\n';
  if (!mOptions.plotPath.empty()) out << "plot drawn in " << mOptions.plotPath << '\n';
  if (!mOptions.reportPath.empty()) out << "report written to " << mOptions.reportPath << '\n';
}

}  // namespace render
