/*
 * Loads a plug-in's state from disk in one piece and saves it through WholeFile. Read checks the
 * file's type and size before allocating, and closes the descriptor on each way out.
 */
#include "tools/render/StateFile.h"

#include "tools/render/FilePaths.h"
#include "tools/render/WholeFile.h"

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
  // Directories and pipes are refused, as their size says nothing about the bytes to read.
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
    // read may return fewer bytes than asked, so the loop goes on from where it stopped, and a
    // signal merely repeats the call.
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The reason is taken before close, which may change errno.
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
  WholeFile::Replace(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "state");
}

}  // namespace render
