#pragma once

namespace testsupport {

// Counts heap allocations made by this thread while a Scope is open, through
// the sanitizer allocator's hooks: they see malloc and operator new alike,
// in every library of the process.
class AllocationCounter {
public:
  class Scope {
  public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    long Count() const;

  private:
    long mStart;
  };

  // Installs the hooks; false when the process has no sanitizer allocator.
  static bool Install();
};

}  // namespace testsupport
