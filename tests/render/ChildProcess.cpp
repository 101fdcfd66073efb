/*
 * Launches programs with fork and execv and collects how they ended. Run gathers stdout and stderr
 * in separate temporary files, RunOnTerminal reads both from one pseudo-terminal, and Start
 * returns at once with a pid for the caller to hand to Wait. Each of them changes this process's
 * own environment just before the fork, so that the child inherits it, and puts it back
 * afterwards. That environment belongs to the whole process, so no other thread should read or
 * change it during a launch.
 */
#include "tests/render/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace {

// The child writes through a duplicate of this descriptor and shares its file offset, which
// therefore stands at the end of the output; without the rewind nothing would be read.
std::string ReadAll(FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  return text;
}

// Only async-signal-safe work between fork and exec.
[[noreturn]] void Exec(const ChildProcess::Options& options, std::vector<char*>& args) {
  // 127 is also what a shell reports for a command it cannot run. _exit skips the exit handlers
  // and stdio buffers copied from the parent. execv does not search PATH, so args[0] must be a
  // path, and a relative one is resolved after this chdir.
  if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0) ::_exit(127);
  ::execv(args[0], args.data());
  ::_exit(127);
}

// The pointers refer to the strings in argv, which must outlive the result. Called before the fork
// because it allocates; the closing null is how execv finds the end.
std::vector<char*> Arguments(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

// The environment is prepared in the parent: setenv is not safe after fork.
class Environment {
public:
  // Remembers what it is about to change, then applies options.env; the destructor undoes it. Only
  // the parent gets that far, as the child leaves through Exec.
  explicit Environment(const ChildProcess::Options& options) {
    if (options.clearEnvironment) {
      mSaved.clear();
      // Copied as strings before clearenv, which may invalidate the array that environ points to.
      for (char** e = environ; *e; ++e) mSaved.push_back(*e);
      ::clearenv();
    } else {
      for (const auto& [name, value] : options.env) {
        const char* old = std::getenv(name.c_str());
        // nullopt marks a variable that did not exist, which must be unset again and not set to an
        // empty string.
        mPrevious.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      }
    }
    for (const auto& [name, value] : options.env) {
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    mCleared = options.clearEnvironment;
  }

  ~Environment() {
    if (mCleared) {
      ::clearenv();
      for (const auto& entry : mSaved) {
        // Split at the first '=', as a value may contain more: "A=b=c" is A with the value "b=c".
        const auto eq = entry.find('=');
        if (eq != std::string::npos) ::setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
      }
      return;
    }
    for (const auto& [name, value] : mPrevious) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

private:
  bool mCleared = false;
  std::vector<std::string> mSaved;
  std::vector<std::pair<std::string, std::optional<std::string>>> mPrevious;
};

// A child that exits with 3 gives 3; one killed by SIGKILL, signal 9, gives 128 + 9 = 137.
int DecodeStatus(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

}  // namespace

ChildProcess::Result ChildProcess::Run(const std::vector<std::string>& argv, const Options& options) {
  // Files and not pipes: a child never blocks on a full pipe, so Run can wait for its end first
  // and read afterwards.
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  if (!out || !err) throw std::runtime_error("no temporary files for a child's output");
  std::vector<char*> args = Arguments(argv);
  pid_t pid = 0;
  {
    // The inner scope restores the environment right after the fork, before the possibly long
    // wait.
    Environment environment(options);
    std::fflush(nullptr);
    pid = ::fork();
    if (pid == 0) {
      ::dup2(::fileno(out), STDOUT_FILENO);
      ::dup2(::fileno(err), STDERR_FILENO);
      const int null = ::open("/dev/null", O_RDONLY);
      if (null >= 0) ::dup2(null, STDIN_FILENO);
      Exec(options, args);
    }
  }
  if (pid < 0) throw std::runtime_error("fork failed");
  Result result;
  result.status = Wait(pid, options.timeoutSeconds);
  result.out = ReadAll(out);
  result.err = ReadAll(err);
  std::fclose(out);
  std::fclose(err);
  return result;
}

pid_t ChildProcess::Start(const std::vector<std::string>& argv, const Options& options) {
  std::vector<char*> args = Arguments(argv);
  Environment environment(options);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    Exec(options, args);
  }
  if (pid < 0) throw std::runtime_error("fork failed");
  return pid;
}

int ChildProcess::Wait(pid_t pid, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int raw = 0;
  for (;;) {
    // WNOHANG returns 0 while the child runs, which leads on to the deadline check and a 5 ms
    // sleep.
    const pid_t done = ::waitpid(pid, &raw, WNOHANG);
    if (done == pid) return DecodeStatus(raw);
    if (done < 0 && errno != EINTR) return -1;
    // SIGKILL cannot be caught, so the blocking waitpid that follows returns soon and leaves no
    // zombie behind.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &raw, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Both streams arrive mixed in Result::out, and Result::err stays empty.
ChildProcess::Result ChildProcess::RunOnTerminal(const std::vector<std::string>& argv, const Options& options) {
  std::vector<char*> args = Arguments(argv);
  int master = -1;
  pid_t pid = 0;
  {
    Environment environment(options);
    std::fflush(nullptr);
    pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) Exec(options, args);
  }
  if (pid < 0) throw std::runtime_error("forkpty failed");
  Result result;
  char buffer[4096];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    // Wakes after 100 ms of silence, so a child that prints nothing still meets the deadline.
    if (::poll(&ready, 1, 100) == 0) {
      if (std::chrono::steady_clock::now() > deadline) break;
      continue;
    }
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) {
      result.out.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the child has closed the terminal
    }
  }
  ::close(master);
  // The terminal is closed by now, so the child gets one more second to end before Wait kills it
  // and returns -1.
  result.status = Wait(pid, 1);
  return result;
}
