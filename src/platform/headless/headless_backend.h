#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/files/dump.h"
#include "platform/script/key_script.h"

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

class HeadlessBackend : public Backend {
 public:
  // Dumps go into the folder, when there is one; it must outlive the run.
  HeadlessBackend(KeyScript script, const DumpFolder* folder);
  // Reads the steps while it runs: the script must have been checked.
  HeadlessBackend(KeyScriptReader reader, const DumpFolder* folder);
  void pumpEvents() override;
  void waitForInput(Wait kind) override;
  void beep() override {}

  // Writes DIR/final (the run's last screen).
  void writeFinalDump();
  std::uint64_t keysDelivered() const { return delivered; }

 private:
  bool fetchStep();
  void deliver(Key key);

  KeyScript script;
  std::optional<KeyScriptReader> reader;
  const DumpFolder* folder;
  std::size_t nextIndex = 0;
  ScriptStep current;
  bool haveCurrent = false;
  std::uint64_t doneInStep = 0;  // keys or polls of the current step already used
  std::uint64_t delivered = 0;
};
