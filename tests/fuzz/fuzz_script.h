#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/record_replay.h"

// The script fuzzer's input: the bytes are a key script, read by the
// driver's own reader. An accepted script of at most 15,000 keys and empty
// polls runs from start-up unrecorded, recorded and replayed from its
// record (checkRecordReplay). The recorder splits runs above 1,000, so that
// short inputs reach the splitting too; the dumps a script names are not
// written.
constexpr RecordReplayOptions fuzzScriptOptions{.seed = 1, .longestRun = 1000, .mostSteps = 15000};

// On a fault, the report to print: what went wrong, the script and the
// record.
bool fuzzScriptFails(const std::uint8_t* data, std::size_t size, std::string& report);
