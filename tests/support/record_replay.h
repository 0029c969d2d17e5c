#pragma once

#include <cstdint>
#include <string>

#include "platform/script/key_script.h"
#include "shell/program.h"

// A key script run in this process as `veldamor --headless` runs it, with
// or without `--record`, and what must hold of every record: recording
// changes nothing, and the record replays to the same final machine.

// The machine as a run left it: what its final dump holds, and how the run
// ended.
struct FinalMachine {
  std::string ending;  // the script ran out, the program ended, or what was thrown
  std::string text;    // text.txt
  std::string colours;
  std::string pixels;
  std::string state;  // state.json, indented
  bool operator==(const FinalMachine&) const = default;
};

struct SessionRun {
  FinalMachine final;
  bool escaped = false;  // an exception no driver expects left the program
  // A recorded run: every key the program took (the pointer's too), and the
  // record as --record writes it.
  std::uint64_t keysTaken = 0;
  std::string record;
};

// Runs a checked script from a fresh program state with the random source
// given; recorded when longestRun (the recorder's) is not 0. Dumps the
// script asks for are not written.
SessionRun runSession(const std::string& script, const RandomSource& source, std::uint64_t longestRun);

struct RecordReplayOptions {
  std::uint32_t seed = 1;                    // when the script gives no random source
  std::uint64_t longestRun = maxRepeat;      // the recorder's
  std::uint64_t mostSteps = maxScriptSteps;  // a script asking for more keys and polls is not run
};

struct RecordReplayResult {
  enum Outcome { Refused, TooLong, Held, Failed };
  Outcome outcome = Refused;
  std::string error;  // Refused: the driver's line; Failed: what went wrong
  std::string record;
};

// Checks the script as the driver does before a run. An accepted script
// runs unrecorded and recorded, and its record replays, recorded too.
// Failed when a refusal is not one clean line, when recording changes the
// final machine, when the record is refused, names another random source,
// holds a repeat above longestRun, replays other keys or to another final
// machine, or records otherwise than itself; or when something the driver
// does not expect leaves the program.
RecordReplayResult checkRecordReplay(const std::string& script, const RecordReplayOptions& options);

// A failure as a report: what went wrong, the script and the record, their
// control bytes and malformed UTF-8 as \xNN.
std::string recordReplayReport(const std::string& script, const RecordReplayResult& result);
