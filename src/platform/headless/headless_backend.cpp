/*
 * Runs a program from a key script: the signal handler only sets a flag, and each poll turns it
 * into an Interrupted exception before a further script step is delivered.
 */
#include "platform/headless/headless_backend.h"

#include <csignal>
#include <utility>

#include "platform/script/script_delivery.h"

namespace {

// volatile sig_atomic_t is a type that a signal handler may store into; zero means none has
// arrived.
volatile std::sig_atomic_t signalled = 0;

void noteSignal(int signal) { signalled = signal; }

void throwIfSignalled() {
  if (signalled != 0) throw Interrupted{signalled};
}

}  // namespace

void stopAtSignals() {
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void HeadlessBackend::pumpEvents() { throwIfSignalled(); }

void HeadlessBackend::waitForInput(Wait) {
  throwIfSignalled();
  if (!deliverNextStep(cursor_, [this](const std::string& name) {
        if (folder_ != nullptr) folder_->write(name);
      }))
    throw ScriptEnded{};
}

void HeadlessBackend::writeFinalDump() {
  if (folder_ != nullptr) folder_->write("final");
}
