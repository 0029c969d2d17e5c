#include "soak/soak_engine.h"

#include "soak/soak_crash.h"
#include "soak/soak_invariants.h"
#include "soak/soak_random.h"
#include "soak/soak_run.h"
#include "soak/soak_shrink.h"

// The soak: program run after program run from one random source, until
// the keys wanted are pressed or a check fails. Its parts:
//   soak_student     which key to press on each screen
//   soak_screen      where the program waits, told from the screen
//   soak_invariants  what must hold at every wait
//   soak_run         one program run, its inputs chosen or replayed
//   soak_shrink      the shortest inputs of a fault, and its report
//   soak_crash       the keys of a run that crashed or hangs
//   soak_script      inputs as key scripts and back
//   soak_keys, soak_random  the keys and the random numbers

namespace {

// The seed of program run `run` of a soak with seed `seed`.
std::uint32_t runSeed(std::uint32_t seed, std::uint64_t run) {
  soak::SplitMix mix{(static_cast<std::uint64_t>(seed) << 32) ^ run};
  return static_cast<std::uint32_t>(mix.next());
}

}  // namespace

SoakResult runSoak(const SoakOptions& options) {
  soak::installCrashReport();
  const soak::Watchdog watchdog;
  SoakResult result;
  soak::SplitMix random{options.seed};
  SoakSteps steps;
  // Room for the longest runs, so that the record of the keys keeps its
  // place in the heap figure.
  steps.reserve(1u << 18);
  soak::MenuShots menus;
  for (std::uint64_t run = 0; result.keys < options.keys && !result.fault; ++run) {
    const std::uint32_t seed = runSeed(options.seed, run);
    steps.clear();
    soak::SoakRun soak(seed, steps, false);
    soak.random = &random;
    soak.keysWanted = options.keys - result.keys;
    soak.abandonPerThousand = options.abandonPerThousand;
    soak.keysDuringWorkPer100000 = options.keysDuringWorkPer100000;
    soak.heapCheck = options.heapCheck;
    soak.totals = &result;
    soak.menus = &menus;
    soak::reportCrashesOf(&steps, seed);
    const soak::UnwindReport unwinding;
    const std::optional<SoakFault> fault = soak.run();
    soak::reportCrashesOf(nullptr, seed);
    result.keys += soak.keysPressed;
    ++result.programRuns;
    if (fault) result.report = soak::describeFault(*fault, steps, options, run, seed, soak.keysPressed, result.keys);
    result.fault = fault;
  }
  return result;
}
