#include "tools/render/StateFile.h"

#include "tools/render/FilePaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace render {
namespace {

// No plug-in state chunk comes near this; a bigger file is the wrong file.
constexpr off_t kMaxStateSize = 16 << 20;

std::string Errno() { return std::strerror(errno); }

}  // namespace

std::vector<std::uint8_t> StateFile::Read(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot read state " + path + ": " + Errno());
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw std::runtime_error("cannot read state " + path + ": not a regular file");
  }
  if (st.st_size > kMaxStateSize) {
    ::close(fd);
    throw std::runtime_error("state " + path + " is too large to be a state chunk");
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string reason = n < 0 ? Errno() : "file shrank while reading";
      ::close(fd);
      throw std::runtime_error("cannot read state " + path + ": " + reason);
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return bytes;
}

void StateFile::Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::string pattern = FilePaths::Directory(path) + "/." + FilePaths::FileName(path) + ".partial-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("cannot write state " + path + ": " + Errno());
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string reason = Errno();
      ::close(fd);
      ::unlink(pattern.c_str());
      throw std::runtime_error("cannot write state " + path + ": " + reason);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 || ::rename(pattern.c_str(), path.c_str()) != 0) {
    const std::string reason = Errno();
    ::unlink(pattern.c_str());
    throw std::runtime_error("cannot write state " + path + ": " + reason);
  }
}

}  // namespace render
