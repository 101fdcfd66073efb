#pragma once

#include <cstdlib>

// FENDLE_LOG set to 1 (or removed) for a test's duration, as a developer
// would set it; removed again afterwards.
class LogEnvironment {
public:
  explicit LogEnvironment(bool on = true) { Set(on); }
  ~LogEnvironment() { Set(false); }
  LogEnvironment(const LogEnvironment&) = delete;
  LogEnvironment& operator=(const LogEnvironment&) = delete;

private:
  static void Set(bool on) {
#if defined(_WIN32)
    _putenv_s("FENDLE_LOG", on ? "1" : "");
#else
    if (on) {
      setenv("FENDLE_LOG", "1", 1);
    } else {
      unsetenv("FENDLE_LOG");
    }
#endif
  }
};
