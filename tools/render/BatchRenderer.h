#pragma once
#include "tools/render/FileOutcome.h"
#include "tools/render/JobPaths.h"
#include "tools/render/RenderOptions.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

namespace render {

class RenderRecipe;

// Several files into one folder (--out-dir), each through an instance of its
// own on a thread of its own, at most --jobs at once, all with the same
// settings. One progress bar runs for the whole batch; at the end there is
// one line per file, in the order given. A file that fails is reported and
// the others go on; each output is complete or absent.
class BatchRenderer {
public:
  explicit BatchRenderer(RenderOptions options);

  // Lines of rendered files go to out, failures to err. Returns the exit
  // status: 0 when every file rendered, 1 otherwise. Throws
  // std::runtime_error when nothing can start (the module does not load, a
  // setting is wrong, the folder cannot be made).
  int Run(std::ostream& out, std::ostream& err);

  // Threads used when --jobs is not given: one per core.
  static std::size_t DefaultJobs();

private:
  void PrepareFolder() const;
  // Refuses a batch whose outputs or shared files would overwrite each other
  // or an input.
  void CheckNames() const;
  std::vector<JobPaths> Jobs() const;
  // Every job on `threads` workers, with the progress bar; outcomes in the
  // order of the jobs.
  std::vector<FileOutcome> RenderAll(const RenderRecipe& recipe, const std::vector<JobPaths>& jobs, int threads) const;
  // One file; never throws. done follows the frames rendered.
  static FileOutcome RenderOne(const RenderRecipe& recipe, const JobPaths& paths, std::atomic<std::int64_t>& done);

  RenderOptions mOptions;
};

}  // namespace render
