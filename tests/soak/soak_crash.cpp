/*
 * Prints the inputs of the program run in progress to standard error when the process is about to
 * die, so that the run can be replayed. The soak registers the run's steps and seed beforehand. A
 * fatal signal, an exception on its way out and the watchdog thread all lead to one report
 * function, which forgets the steps once they are printed.
 */
#include "soak/soak_crash.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "soak/soak_sanitizer.h"
#include "soak/soak_script.h"

namespace soak {

namespace {

const SoakSteps* crashSteps = nullptr;
std::uint32_t crashSeed = 0;

std::atomic<std::uint64_t> waitsSoFar{0};
constexpr int watchdogSeconds = 60;

void writeAll(const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(2, text, length);
    if (n <= 0) return;
    text += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Writes without allocating: it may run in a signal handler.
void reportStop(const char* what) {
  // Null means that no run is in progress or that its script is already out: the watchdog reports
  // and then aborts, and the second report, from the SIGABRT handler, stops here.
  if (crashSteps == nullptr) return;
  char head[300];
  const int n = std::snprintf(head, sizeof head,
                              "\nsoak: %s; replay with veldamor --headless --seed %u --keys SCRIPT (with KEY@N "
                              "tokens: stepsOfKeyScript and replaySteps), where SCRIPT is:\n",
                              what, crashSeed);
  writeAll(head, static_cast<std::size_t>(n));
  formatScript(crashSteps->data(), crashSteps->size(), writeAll);
  crashSteps = nullptr;
}

void reportCrash() { reportStop("the program crashed"); }

void onFatalSignal(int signal) {
  reportCrash();
  // With the default action back, the raised signal ends the process instead of entering this
  // handler again.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void installCrashReport() {
  static bool installed = false;
  if (installed) return;
  installed = true;
#ifdef SOAK_ADDRESS_SANITIZER
  __sanitizer_set_death_callback(reportCrash);
  std::signal(SIGABRT, onFatalSignal);
#else
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(s, onFatalSignal);
#endif
}

void reportCrashesOf(const SoakSteps* steps, std::uint32_t seed) {
  crashSteps = steps;
  crashSeed = seed;
}

void noteWaitForWatchdog() { ++waitsSoFar; }

UnwindReport::UnwindReport() : before(std::uncaught_exceptions()) {}

UnwindReport::~UnwindReport() {
  if (std::uncaught_exceptions() > before) reportStop("an exception left the program");
}

Watchdog::Watchdog() : thread([this] { watch(); }) {}

Watchdog::~Watchdog() {
  stop = true;
  thread.join();
}

void Watchdog::watch() {
  std::uint64_t seen = waitsSoFar.load();
  int still = 0;
  while (!stop.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::uint64_t now = waitsSoFar.load();
    still = now == seen ? still + 1 : 0;
    seen = now;
    // 600 looks of 100 ms in a row without a new wait make the 60 seconds.
    if (still == watchdogSeconds * 10) {
      reportStop("no wait for a key for 60 seconds: the program hangs");
      std::abort();
    }
  }
}

}  // namespace soak
