/*
 * Reads a mono or stereo sound file through libsndfile as interleaved doubles. The constructor
 * opens and checks the file, after which Read moves forward through it block by block.
 */
#include "tools/render/SoundFileSource.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace render {
namespace {

// libsndfile's own texts end in a full stop and some begin with "System
// error :"; the system's reason reads better where there is one.
std::string OpenFailure(const std::string& path) {
  // Opening the file again directly gets the system's reason in errno; if that works, the fault
  // lies in the content and libsndfile's text is used.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  std::string reason = ::sf_strerror(nullptr);
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

}  // namespace

SoundFileSource::SoundFileSource(const std::string& path) : mPath(path) {
  mFile = ::sf_open(path.c_str(), SFM_READ, &mInfo);
  if (!mFile) throw std::runtime_error("cannot read " + path + ": " + OpenFailure(path));
  // A throwing constructor never runs the destructor, so the handle is closed by hand here and
  // below.
  if (mInfo.channels < 1 || mInfo.channels > 2) {
    const int channels = mInfo.channels;
    ::sf_close(mFile);
    throw std::runtime_error(path + " has " + std::to_string(channels) +
                             " channels; only mono and stereo files can be rendered");
  }
  if (mInfo.samplerate < 1) {
    ::sf_close(mFile);
    throw std::runtime_error(path + " has no valid sample rate");
  }
}

SoundFileSource::~SoundFileSource() { ::sf_close(mFile); }

std::int64_t SoundFileSource::Read(double* interleaved, std::int64_t maxFrames) {
  const sf_count_t n = ::sf_readf_double(mFile, interleaved, maxFrames);
  // A short count alone is just the end of the file.
  if (n < maxFrames && ::sf_error(mFile) != SF_ERR_NO_ERROR) {
    throw std::runtime_error("error reading " + mPath + ": " + ::sf_strerror(mFile));
  }
  return n;
}

}  // namespace render
