#include "tools/render/SoundFileSink.h"

#include "tools/render/FilePaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace render {
namespace {

std::string Errno() { return std::strerror(errno); }

// mkstemp creates files readable by the owner only; a rendered file should
// get the permissions any new file of the user gets.
void ApplyUmask(int fd) { ::fchmod(fd, FilePaths::NewFileMode()); }

}  // namespace

SoundFileSink::SoundFileSink(const std::string& path, const SF_INFO& info) : mPath(path) {
  const std::string directory = FilePaths::Directory(path);
  std::string pattern = directory + "/." + FilePaths::FileName(path) + ".partial-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) throw std::runtime_error("cannot create a file in " + directory + ": " + Errno());
  mTemporaryPath = name.data();
  ApplyUmask(fd);

  SF_INFO format = info;
  mFile = ::sf_open_fd(fd, SFM_WRITE, &format, SF_TRUE);
  if (!mFile) {
    ::close(fd);
    const std::string reason = ::sf_strerror(nullptr);
    ::unlink(mTemporaryPath.c_str());
    throw std::runtime_error("cannot write " + path + ": " + reason);
  }
  // Compressed output may exceed full scale; clip it rather than let integer
  // formats wrap around.
  ::sf_command(mFile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  // The peak chunk of floating-point files carries the time of writing; without
  // it, the same render gives the same bytes.
  ::sf_command(mFile, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
}

SoundFileSink::~SoundFileSink() {
  if (!mCommitted) Discard();
}

void SoundFileSink::Discard() {
  if (mFile) ::sf_close(mFile);
  mFile = nullptr;
  ::unlink(mTemporaryPath.c_str());
}

void SoundFileSink::Write(const double* interleaved, std::int64_t frames) {
  if (frames <= 0) return;
  if (::sf_writef_double(mFile, interleaved, frames) != frames) {
    throw std::runtime_error("cannot write " + mPath + ": " + ::sf_strerror(mFile));
  }
}

void SoundFileSink::Commit() {
  // Closing writes the header; a failure there is a failed file too.
  ::sf_write_sync(mFile);
  const int closed = ::sf_close(mFile);
  mFile = nullptr;
  if (closed != 0) {
    Discard();
    throw std::runtime_error("cannot finish " + mPath + ": " + ::sf_error_number(closed));
  }
  if (::rename(mTemporaryPath.c_str(), mPath.c_str()) != 0) {
    const std::string reason = Errno();
    Discard();
    throw std::runtime_error("cannot write " + mPath + ": " + reason);
  }
  mCommitted = true;
}

}  // namespace render
