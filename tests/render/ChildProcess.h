#pragma once
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// Runs a real program the way a shell would, capturing what it prints.
class ChildProcess {
public:
  struct Result {
    int status = -1;  // exit status, or 128 + signal number
    std::string out;
    std::string err;
  };

  struct Options {
    std::string workingDirectory;            // empty: the test's own
    std::map<std::string, std::string> env;  // set (or, with an empty value, unset) in the child
    bool clearEnvironment = false;           // start from an empty environment
    // A child still running after this long is killed and reported with
    // status -1, so that a hung program fails its test instead of the run.
    int timeoutSeconds = 120;
  };

  static Result Run(const std::vector<std::string>& argv, const Options& options);
  static Result Run(const std::vector<std::string>& argv) { return Run(argv, Options{}); }

  // Starts argv with output discarded; Wait collects its status.
  static pid_t Start(const std::vector<std::string>& argv, const Options& options);
  static int Wait(pid_t pid, int timeoutSeconds = 120);

  // Runs argv on a pseudo-terminal (stdout and stderr both on it) and returns
  // everything it wrote there.
  static Result RunOnTerminal(const std::vector<std::string>& argv, const Options& options);
};
