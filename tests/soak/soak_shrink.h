#pragma once

#include <cstdint>
#include <string>

#include "soak/soak_engine.h"

// A fault found, made small enough to read: the report of shrinkSteps'
// shortest inputs that still fail the same check (shrinkSteps itself is in
// soak_engine.h).
namespace soak {

// The report of a fault of program run `run` (seed `seed`) after runKeys
// keys of the run and allKeys in all: the check, where, and the shortest
// key script that replays it (also into options.scriptFile, if named).
std::string describeFault(const SoakFault& fault, const SoakSteps& steps, const SoakOptions& options, std::uint64_t run,
                          std::uint32_t seed, std::uint64_t runKeys, std::uint64_t allKeys);

}  // namespace soak
