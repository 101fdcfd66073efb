/*
 * Catches stop signals once Install has run; the handler merely raises a flag, as little else is
 * allowed there, and callers poll it through Requested.
 */
#include "tools/render/Interrupt.h"

#include <csignal>
#include <initializer_list>

namespace render {
namespace {

volatile std::sig_atomic_t requested = 0;

extern "C" void OnSignal(int) { requested = 1; }

}  // namespace

void Interrupt::Install() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

bool Interrupt::Requested() { return requested != 0; }

}  // namespace render
