#include "tests/x11/XvfbServer.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace windowtest {

namespace {

[[noreturn]] void ExecServer(int writeFd) {
  // The server goes when we go, however we go.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  const int devNull = open("/dev/null", O_RDWR);
  if (devNull >= 0) {
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
  }
  const std::string fd = std::to_string(writeFd);
  // Room for the editor at twice its size beside the test host's margin.
  execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset",
         static_cast<char*>(nullptr));
  _exit(127);
}

// Xvfb writes the display number and a newline once it accepts clients.
std::string ReadDisplayNumber(int readFd) {
  std::string number;
  for (;;) {
    pollfd p{readFd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) {
      return {};
    }
    char c = 0;
    if (read(readFd, &c, 1) != 1) {
      return {};
    }
    if (c == '\n') {
      return number;
    }
    number.push_back(c);
  }
}

}  // namespace

XvfbServer::XvfbServer() {
  int fds[2];
  if (pipe(fds) != 0) {
    throw std::runtime_error("Xvfb: no pipe");
  }
  mPid = fork();
  if (mPid == 0) {
    close(fds[0]);
    ExecServer(fds[1]);
  }
  close(fds[1]);
  const std::string number = mPid > 0 ? ReadDisplayNumber(fds[0]) : std::string();
  close(fds[0]);
  if (number.empty()) {
    Stop();
    throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
  }
  mDisplay = ":" + number;
  setenv("DISPLAY", mDisplay.c_str(), 1);
}

XvfbServer::~XvfbServer() { Stop(); }

void XvfbServer::Stop() {
  if (mPid > 0) {
    kill(mPid, SIGTERM);
    waitpid(mPid, nullptr, 0);
    mPid = -1;
  }
}

}  // namespace windowtest
