/*
 * Renders the inputs on a pool of threads while the calling thread moves the progress bar, then
 * prints the results. Run sets the order: name checks, the shared recipe, the folder, the saved
 * state and preset, then RenderAll and the report. Workers draw job indices from one atomic
 * counter and store each outcome in that job's own slot, so the mutex has only the count of
 * finished jobs to guard. A failed render travels as text in its FileOutcome, while a failed setup
 * step leaves Run as an exception.
 */
#include "tools/render/BatchRenderer.h"

#include "tools/render/FileOutcome.h"
#include "tools/render/FilePaths.h"
#include "tools/render/Interrupt.h"
#include "tools/render/PluginInstance.h"
#include "tools/render/PresetFile.h"
#include "tools/render/ProgressBar.h"
#include "tools/render/RenderJob.h"
#include "tools/render/RenderRecipe.h"
#include "tools/render/RenderReport.h"
#include "tools/render/SoundFileSource.h"
#include "tools/render/StateFile.h"
#include "tools/render/WholeFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <ostream>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace render {
namespace {

// The length of an input for the progress bar; 0 when it cannot be read
// (its job reports why).
std::int64_t FramesOf(const std::string& input) {
  try {
    return SoundFileSource(input).Frames();
  } catch (const std::exception&) {
    return 0;
  }
}

std::string Line(const RenderResult& result) {
  char speed[96];
  std::snprintf(speed, sizeof speed, " (%.2f s of audio, %s)", result.AudioSeconds(),
                result.TimesRealTimeText().c_str());
  return result.input + " -> " + result.output + ": " + result.levels->OneLine() + speed;
}

}  // namespace

BatchRenderer::BatchRenderer(RenderOptions options) : mOptions(std::move(options)) {}

// hardware_concurrency() may return 0 when the count is unknown; without the lower bound no worker
// would start and RenderAll would wait forever.
std::size_t BatchRenderer::DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

void BatchRenderer::PrepareFolder() const {
  const std::string& dir = mOptions.outDir;
  if (FilePaths::IsDirectory(dir)) return;
  // mkdir makes the last level only: for a/b the folder a must already exist. The umask narrows
  // the 0777.
  if (::mkdir(dir.c_str(), 0777) != 0) {
    throw std::runtime_error("cannot make the folder " + dir + ": " + std::strerror(errno));
  }
}

void BatchRenderer::CheckNames() const {
  std::set<std::string> names;
  for (const std::string& input : mOptions.inputs) {
    // All outputs share one folder, so a/x.wav and b/x.wav clash although they are different
    // files.
    if (!names.insert(FilePaths::FileName(input)).second) {
      throw std::runtime_error("two inputs are named " + FilePaths::FileName(input) + "; their outputs in " +
                               mOptions.outDir + " would overwrite each other");
    }
    for (const std::string* shared : {&mOptions.reportPath, &mOptions.saveStatePath, &mOptions.savePresetPath}) {
      if (!shared->empty() && FilePaths::SameFile(*shared, input)) {
        throw std::runtime_error(*shared + " is the input " + input + "; refusing to overwrite it");
      }
    }
  }
}

std::vector<JobPaths> BatchRenderer::Jobs() const {
  std::vector<JobPaths> jobs;
  // No input renders the demo into the folder.
  const std::vector<std::string> inputs = mOptions.inputs.empty() ? std::vector<std::string>{""} : mOptions.inputs;
  // An empty input stands for the demo: RenderAll counts no frames for it and RenderOne labels it
  // "demo".
  for (const std::string& input : inputs) {
    JobPaths paths;
    paths.input = input;
    paths.outDir = mOptions.outDir;
    // With an output folder the command line allows just png or svg here, a format and not a file
    // name.
    paths.plotBeside = mOptions.plotPath;
    for (const std::string* shared : {&mOptions.reportPath, &mOptions.saveStatePath, &mOptions.savePresetPath}) {
      if (!shared->empty()) paths.reserved.push_back(*shared);
    }
    jobs.push_back(std::move(paths));
  }
  return jobs;
}

std::vector<FileOutcome> BatchRenderer::RenderAll(const RenderRecipe& recipe, const std::vector<JobPaths>& jobs,
                                                  int threads) const {
  const std::size_t count = jobs.size();
  std::vector<FileOutcome> outcomes(count);
  // Both vectors get their full size before a worker starts and keep it, because the workers hold
  // references to their elements.
  std::vector<std::atomic<std::int64_t>> done(count);
  std::int64_t total = 0;
  for (const JobPaths& job : jobs) total += job.input.empty() ? 0 : FramesOf(job.input);
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t finished = 0;
  auto work = [&] {
    // The atomic increment gives an index to one worker alone. With 3 jobs, a worker that draws 3
    // or more leaves the loop.
    for (std::size_t i = next++; i < count; i = next++) {
      outcomes[i] = RenderOne(recipe, jobs[i], done[i]);
      // The outcome is stored before the job is counted, so a full count means that the outcomes
      // are all in place.
      const std::lock_guard lock(mutex);
      ++finished;
      changed.notify_one();
    }
  };
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      // Fewer threads than asked for still render every file.
      if (workers.empty()) throw;
      break;
    }
  }
  // A total of 0, as for the demo alone, is handed on as -1, the value AudioSource uses for an
  // unknown length.
  ProgressBar progress(total > 0 ? total : -1);
  {
    std::unique_lock lock(mutex);
    while (finished < count) {
      // Wakes when a file is finished, and otherwise after 100 ms so that the bar also moves
      // during a long file. The loop tests the count again, so a spurious wake does no harm.
      changed.wait_for(lock, std::chrono::milliseconds(100));
      std::int64_t sum = 0;
      for (const auto& frames : done) sum += frames;
      progress.Update(sum);
    }
  }
  progress.Finish();
  // The workers use locals of this function by reference, so they have to end before it returns.
  for (std::thread& worker : workers) worker.join();
  return outcomes;
}

FileOutcome BatchRenderer::RenderOne(const RenderRecipe& recipe, const JobPaths& paths,
                                     std::atomic<std::int64_t>& done) {
  FileOutcome outcome;
  outcome.input = paths.input.empty() ? "demo" : paths.input;
  try {
    // After an interrupt the jobs not yet started still pass through here and fail at once, so the
    // count in RenderAll reaches its end.
    if (Interrupt::Requested()) throw std::runtime_error("interrupted; output not written");
    // The frame count is stored, not added, so it has to be the job's running total; RenderAll
    // sums these over the jobs.
    outcome.result = RenderJob(recipe, paths).Run([&](std::int64_t frames, std::int64_t) { done = frames; });
  } catch (const std::exception& e) {
    outcome.error = e.what();
  } catch (...) {
    // An exception that left a thread's function would end the whole process, so anything not
    // derived from std::exception is caught too.
    outcome.error = "unexpected failure";
  }
  return outcome;
}

int BatchRenderer::Run(std::ostream& out, std::ostream& err) {
  const auto started = std::chrono::steady_clock::now();
  CheckNames();
  // Built before the folder is made, so a recipe that throws leaves no new folder behind.
  const RenderRecipe recipe(mOptions);
  PrepareFolder();
  // Read once before any thread creates files.
  FilePaths::NewFileMode();
  // Every file ends with the same state, so it can be saved before any.
  if (!mOptions.saveStatePath.empty()) StateFile::Write(mOptions.saveStatePath, recipe.SettledState());
  if (!mOptions.savePresetPath.empty()) {
    PresetFile::Write(mOptions.savePresetPath, recipe.Catalogue().Identity(), recipe.SettledState(),
                      mOptions.presetName);
  }

  const std::vector<JobPaths> jobs = Jobs();
  const std::size_t wanted = mOptions.jobs > 0 ? static_cast<std::size_t>(mOptions.jobs) : DefaultJobs();
  // Three files with -j 8 run on 3 threads. Jobs() returns at least one entry, so there is at
  // least one thread.
  const int threads = static_cast<int>(std::min(jobs.size(), wanted));
  const std::vector<FileOutcome> outcomes = RenderAll(recipe, jobs, threads);

  std::size_t succeeded = 0;
  for (const FileOutcome& outcome : outcomes) {
    if (outcome.result) {
      ++succeeded;
      out << Line(*outcome.result) << '\n';
    } else {
      err << "fendle-render: " << outcome.input << ": " << outcome.error << '\n';
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!mOptions.reportPath.empty()) {
    WholeFile::Replace(mOptions.reportPath, RenderReport::Batch(outcomes, recipe, seconds, threads), "report");
  }
  char summary[160];
  std::snprintf(summary, sizeof summary, "%zu of %zu files rendered into %s in %.2f s, %d at a time\n", succeeded,
                outcomes.size(), mOptions.outDir.c_str(), seconds, threads);
  out << summary;
  return succeeded == outcomes.size() ? 0 : 1;
}

}  // namespace render
