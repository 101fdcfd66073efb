#pragma once
#include <sndfile.h>

#include <cstdint>
#include <string>

namespace render {

// Writes a sound file so that the named file either keeps what it had or
// gets the complete result: the samples go to a temporary file in the same
// folder (so that the final rename stays on one file system), which Commit
// renames over the target. Destroyed without Commit, it removes the
// temporary file.
class SoundFileSink {
public:
  // info: channels, rate and format. Throws std::runtime_error when the
  // temporary file cannot be created or the format cannot be written.
  SoundFileSink(const std::string& path, const SF_INFO& info);
  ~SoundFileSink();
  SoundFileSink(const SoundFileSink&) = delete;
  SoundFileSink& operator=(const SoundFileSink&) = delete;

  void Write(const double* interleaved, std::int64_t frames);
  void Commit();

  const std::string& TemporaryPath() const { return mTemporaryPath; }

private:
  void Discard();

  std::string mPath;
  std::string mTemporaryPath;
  SNDFILE* mFile = nullptr;
  bool mCommitted = false;
};

}  // namespace render
