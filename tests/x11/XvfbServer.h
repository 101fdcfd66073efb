#pragma once
// A private X server for one test process: Xvfb picks a free display number
// itself (other Xvfb instances may run beside it) and tells it through a
// pipe. The server dies with the test process, even if the test crashes.
#include <sys/types.h>
#include <string>

namespace windowtest {

class XvfbServer {
public:
  // Starts the server and points DISPLAY at it. Throws std::runtime_error
  // when it does not come up within a few seconds.
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  const std::string& Display() const { return mDisplay; }

private:
  void Stop();

  pid_t mPid = -1;
  std::string mDisplay;
};

}  // namespace windowtest
