/*
 * Creates a hidden sibling of the target, sets its mode, fills and closes it, and renames it last,
 * so an earlier failure leaves the target alone.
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

void WholeFile::Replace(const std::string& path, std::string_view bytes, const std::string& what) {
  auto fail = [&](const std::string& reason) {
    return std::runtime_error("cannot write " + what + " " + path + ": " + reason);
  };
  std::string pattern = FilePaths::Directory(path) + "/." + FilePaths::FileName(path) + ".partial-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw fail(std::strerror(errno));
  ::fchmod(fd, FilePaths::NewFileMode());
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved before the cleanup calls, which may overwrite errno.
      const std::string reason = std::strerror(errno);
      ::close(fd);
      ::unlink(pattern.c_str());
      throw fail(reason);
    }
    // A write may take only part of the buffer; the next pass resumes after those bytes.
    done += static_cast<std::size_t>(n);
  }
  // A failed close short-circuits the rename, so contents that may be incomplete never replace the
  // target.
  if (::close(fd) != 0 || ::rename(pattern.c_str(), path.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    ::unlink(pattern.c_str());
    throw fail(reason);
  }
}

}  // namespace render
