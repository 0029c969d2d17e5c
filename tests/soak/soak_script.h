#pragma once

#include <cstddef>

#include "soak/soak_engine.h"
#include "soak/soak_keys.h"

// The soak's inputs as key scripts (keyScriptOf and stepsOfKeyScript of
// soak_engine.h); written without allocating, so that a crash report can
// print them.
namespace soak {

constexpr std::size_t tokenSize = 48;

// The token of the steps from steps[at] on into token (tokenSize bytes): a
// run of waits is one wait:N, a run of one key KEY*N; next is the step after
// the run.
std::size_t stepToken(const SoakStep* steps, std::size_t count, std::size_t at, char* token, std::size_t& next);

// Writes the script through sink(const char*, size_t): sixteen tokens a
// line, and a new line after each F9 or F10, where a pass ends.
template <class Sink>
void formatScript(const SoakStep* steps, std::size_t count, Sink&& sink) {
  int onLine = 0;
  for (std::size_t at = 0; at < count;) {
    char token[tokenSize];
    std::size_t next = at;
    const std::size_t length = stepToken(steps, count, at, token, next);
    const bool passEnds = steps[at].waits == 0 && (steps[at].key == keyF9 || steps[at].key == keyF10);
    sink(token, length);
    ++onLine;
    if (passEnds || onLine == 16 || next == count) {
      sink("\n", 1);
      onLine = 0;
    } else {
      sink(" ", 1);
    }
    at = next;
  }
}

}  // namespace soak
