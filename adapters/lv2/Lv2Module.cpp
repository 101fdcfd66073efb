/*
 * Holds the address of the registered record in one atomic; a later Register replaces the earlier
 * record.
 */
#include "adapters/lv2/Lv2Module.h"

#include <atomic>

namespace {

std::atomic<const Lv2Registration*> gRegistration{nullptr};

}  // namespace

bool Lv2Module::Register(const Lv2Registration& registration) {
  gRegistration.store(&registration);
  return true;
}

const Lv2Registration* Lv2Module::Registration() { return gRegistration.load(); }
