/*
 * Turns a fault into a report with a key script short enough to read. describeFault replays the
 * steps first; if they fail again, it has shrinkSteps cut them down and prints what remains along
 * with the way to replay it. Cutting is by trial: a candidate with a chunk left out replaces the
 * steps when it still fails the same check. All of this rests on the same steps and seed giving
 * the same run.
 */
#include "soak/soak_shrink.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "soak/soak_run.h"

namespace soak {

namespace {

// The binary replays a script, unless a key of it comes while the program
// works.
std::string howToReplay(const SoakSteps& steps, std::uint32_t seed) {
  const bool duringWork = std::any_of(steps.begin(), steps.end(), [](const SoakStep& s) { return s.duringWork > 0; });
  std::ostringstream how;
  if (duringWork) {
    how << "stepsOfKeyScript and replaySteps with seed " << seed
        << " (its KEY@N keys come while the program works, which veldamor --headless cannot do)";
  } else {
    how << "veldamor --headless --seed " << seed << " --keys SCRIPT";
  }
  return how.str();
}

}  // namespace

std::string describeFault(const SoakFault& fault, const SoakSteps& steps, const SoakOptions& options, std::uint64_t run,
                          std::uint32_t seed, std::uint64_t runKeys, std::uint64_t allKeys) {
  std::ostringstream report;
  report << "soak fault: " << fault.describe() << "\n"
         << "soak seed " << options.seed << ", program run " << run << " (run seed " << seed << "), after " << runKeys
         << " keys of the run and " << allKeys << " keys in all\n";
  if (fault.check == "heap") {
    report << "(the heap grows only over many passes: no key script)\n";
    return report.str();
  }
  const std::optional<SoakFault> again = replaySteps(steps, seed);
  if (!again) {
    report << "a fresh run of the same keys does not fail; its keys:\n" << keyScriptOf(steps);
    return report.str();
  }
  // Shrinks on the check the replay failed, which may differ from fault.check: shrinkSteps hands
  // the steps back uncut when their first replay does not fail the check it is given.
  const SoakSteps shortest = shrinkSteps(steps, seed, again->check, options.shrinkSeconds);
  const std::optional<SoakFault> last = replaySteps(shortest, seed);
  const auto keys = std::count_if(shortest.begin(), shortest.end(), [](const SoakStep& s) { return s.waits == 0; });
  const std::string script = keyScriptOf(shortest);
  report << "shortest key script (" << keys << " keys); replay with " << howToReplay(shortest, seed)
         << "; it fails with " << (last ? last->describe() : again->describe()) << ":\n"
         << script;
  // Reached only when the replay failed too; the returns above leave no script file written.
  if (!options.scriptFile.empty()) {
    std::ofstream file(options.scriptFile, std::ios::binary);
    file << "# veldamor --headless --seed " << seed << " --keys THIS_FILE\n" << script;
    report << "(written to " << options.scriptFile << ")\n";
  }
  return report.str();
}

}  // namespace soak

// Deletes ever smaller chunks of the steps while the check still fails.
SoakSteps shrinkSteps(SoakSteps steps, std::uint32_t seed, const std::string& check, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // Keeps only the steps up to the one the fault showed after.
  auto stillFails = [&](SoakSteps& candidate) {
    std::size_t used = 0;
    const std::optional<SoakFault> f = soak::replay(candidate, seed, &used);
    if (!f || f->check != check) return false;
    candidate.resize(used);
    return true;
  };
  if (!stillFails(steps)) return steps;
  std::size_t chunk = steps.size() / 2;
  while (chunk >= 1 && std::chrono::steady_clock::now() < deadline) {
    bool removed = false;
    // After a cut, at stays put, because the steps behind the gap have moved up to it. With ten
    // steps and chunk 5, a failing run without steps 0 to 4 leaves five, tried from 0 again.
    for (std::size_t at = 0; at < steps.size() && std::chrono::steady_clock::now() < deadline;) {
      SoakSteps candidate;
      candidate.reserve(steps.size());
      candidate.insert(candidate.end(), steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at));
      const std::size_t stop = std::min(steps.size(), at + chunk);
      candidate.insert(candidate.end(), steps.begin() + static_cast<std::ptrdiff_t>(stop), steps.end());
      if (stillFails(candidate)) {
        steps = std::move(candidate);
        removed = true;
      } else {
        at += chunk;
      }
    }
    // A size is repeated until a whole pass removes nothing, since one cut can make another
    // possible. Then chunk 5 becomes 2, 1 and at last 0, which ends the loop.
    if (!removed) chunk /= 2;
  }
  return steps;
}
