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
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  std::string reason = ::sf_strerror(nullptr);
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

}  // namespace

SoundFileSource::SoundFileSource(const std::string& path) : path_(path) {
  file_ = ::sf_open(path.c_str(), SFM_READ, &info_);
  if (!file_) throw std::runtime_error("cannot read " + path + ": " + OpenFailure(path));
  if (info_.channels < 1 || info_.channels > 2) {
    const int channels = info_.channels;
    ::sf_close(file_);
    throw std::runtime_error(path + " has " + std::to_string(channels) +
                             " channels; only mono and stereo files can be rendered");
  }
  if (info_.samplerate < 1) {
    ::sf_close(file_);
    throw std::runtime_error(path + " has no valid sample rate");
  }
}

SoundFileSource::~SoundFileSource() { ::sf_close(file_); }

std::int64_t SoundFileSource::Read(double* interleaved, std::int64_t maxFrames) {
  const sf_count_t n = ::sf_readf_double(file_, interleaved, maxFrames);
  if (n < maxFrames && ::sf_error(file_) != SF_ERR_NO_ERROR) {
    throw std::runtime_error("error reading " + path_ + ": " + ::sf_strerror(file_));
  }
  return n;
}

}  // namespace render
