#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "soak/soak_engine.h"

// When the program crashes, hangs without a poll point or lets out an
// exception the soak cannot name, the keys of the run in progress go to
// standard error as a key script: there is no other way to replay it.
namespace soak {

void installCrashReport();

// The inputs of the program run in progress (nullptr: none), for a report.
void reportCrashesOf(const SoakSteps* steps, std::uint32_t seed);

// A wait for a key, which tells the watchdog that the program lives.
void noteWaitForWatchdog();

// An exception of a type private to the program, which the soak cannot
// name, leaves the run: its keys are printed as the stack unwinds.
class UnwindReport {
 public:
  UnwindReport();
  ~UnwindReport();
  UnwindReport(const UnwindReport&) = delete;
  UnwindReport& operator=(const UnwindReport&) = delete;

 private:
  int before;
};

// A program that spins without a poll point never reaches the hang check:
// after 60 seconds without a wait for a key the watchdog reports and
// aborts.
class Watchdog {
 public:
  Watchdog();
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void watch();
  std::atomic<bool> stop{false};
  std::thread thread;
};

}  // namespace soak
