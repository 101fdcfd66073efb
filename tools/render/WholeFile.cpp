/*
 * Reads and replaces small files with plain POSIX calls, turning failures into exceptions that
 * carry the path and reason. Both directions loop over partial transfers and retry when a signal
 * interrupts them. Descriptors are closed by hand, so each error path must close its own before
 * throwing.
 */
#include "tools/render/WholeFile.h"

#include "tools/render/FilePaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace render {
namespace {

// No state chunk or preset file comes near this; a bigger file is the wrong file.
constexpr off_t kMaxSize = 16 << 20;

std::string Errno() { return std::strerror(errno); }

}  // namespace

std::vector<std::uint8_t> WholeFile::Read(const std::string& path, const std::string& what, const std::string& kind) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot read " + what + " " + path + ": " + Errno());
  struct stat st {};
  // Opening a directory for reading can succeed, so the type is checked on the open descriptor.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw std::runtime_error("cannot read " + what + " " + path + ": not a regular file");
  }
  // Checked before the buffer is allocated; exactly 16777216 bytes still passes.
  if (st.st_size > kMaxSize) {
    ::close(fd);
    throw std::runtime_error(what + " " + path + " is too large to be " + kind);
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before the size fstat gave. The reason is taken before close,
    // which may change errno.
    if (n <= 0) {
      const std::string reason = n < 0 ? Errno() : "file shrank while reading";
      ::close(fd);
      throw std::runtime_error("cannot read " + what + " " + path + ": " + reason);
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return bytes;
}

void WholeFile::Replace(const std::string& path, std::string_view bytes, const std::string& what) {
  auto fail = [&](const std::string& reason) {
    return std::runtime_error("cannot write " + what + " " + path + ": " + reason);
  };
  std::string pattern = FilePaths::Directory(path) + "/." + FilePaths::FileName(path) + ".partial-XXXXXX";
  // mkstemp overwrites the six X characters in place, so from here on pattern holds the temporary
  // file's real name.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw fail(std::strerror(errno));
  ::fchmod(fd, FilePaths::NewFileMode());
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string reason = std::strerror(errno);
      ::close(fd);
      ::unlink(pattern.c_str());
      throw fail(reason);
    }
    done += static_cast<std::size_t>(n);
  }
  // close can report a delayed write error; the rename is then skipped and the target keeps its
  // old contents.
  if (::close(fd) != 0 || ::rename(pattern.c_str(), path.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    ::unlink(pattern.c_str());
    throw fail(reason);
  }
}

}  // namespace render
