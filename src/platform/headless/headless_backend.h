#pragma once

#include <utility>

#include "platform/backend.h"
#include "platform/files/dump.h"
#include "platform/script/script_cursor.h"

// Scripted keys, no time, dumps. A key is delivered only at an empty poll
// (the program waits for one); when the script is used up, the next empty
// poll ends the run with ScriptEnded.
struct ScriptEnded {};

// SIGINT, SIGTERM or SIGHUP during a headless run: the next poll point
// ends the run with Interrupted, so that its record is completed.
struct Interrupted {
  int signal;
};
void stopAtSignals();

// The key-script engine's cursor without pauses: at each empty poll it
// posts the script's next key or pointer action to the input stage, writes
// its dumps, and lets a wait:N pass as N empty polls.
class HeadlessBackend : public Backend {
 public:
  // Reads the steps while it runs: the script must have been checked.
  // Dumps go into the folder, when there is one; it must outlive the run.
  HeadlessBackend(KeyScriptReader reader, const DumpFolder* folder) : cursor_(std::move(reader)), folder_(folder) {}
  void pumpEvents() override;
  void waitForInput(Wait kind) override;
  void beep() override {}

  // Writes DIR/final (the run's last screen).
  void writeFinalDump();

 private:
  ScriptCursor cursor_;
  const DumpFolder* folder_;
};
