#include "platform/headless/headless_backend.h"

#include <utility>

#include "platform/headless/dump.h"
#include "platform/keyboard.h"

HeadlessBackend::HeadlessBackend(KeyScript s, std::string dumpFolder)
    : script(std::move(s)), folder(std::move(dumpFolder)) {}

HeadlessBackend::HeadlessBackend(KeyScriptReader r, std::string dumpFolder)
    : reader(std::move(r)), folder(std::move(dumpFolder)) {}

bool HeadlessBackend::fetchStep() {
  doneInStep = 0;
  if (reader) {
    std::string error;
    haveCurrent = reader->next(current, error);
  } else {
    haveCurrent = nextIndex < script.steps.size();
    if (haveCurrent) current = script.steps[nextIndex++];
  }
  return haveCurrent;
}

void HeadlessBackend::waitForInput(Wait kind) {
  while (haveCurrent || fetchStep()) {
    switch (current.kind) {
      case ScriptStep::Random:  // taken before the program started
        haveCurrent = false;
        continue;
      case ScriptStep::Dump:
        if (!folder.empty()) writeDump(folder + "/" + current.name);
        haveCurrent = false;
        continue;
      case ScriptStep::Wait:
        if (doneInStep < current.repeat) {
          ++doneInStep;
          if (recorder != nullptr) recorder->emptyPoll(kind);
          return;
        }
        break;
      case ScriptStep::Press: {
        const std::uint64_t total = current.repeat * current.keys.size();
        if (doneInStep < total) {
          const Key key = current.keys[doneInStep % current.keys.size()];
          if (++doneInStep == total) haveCurrent = false;
          if (recorder == nullptr) {
            pressKey(key);
          } else if (keyToken(key).empty()) {
            // A key no record can hold would make the record replay otherwise.
            recorder->emptyPoll(kind);
            return;
          } else {
            pressKey(key);
            recorder->keyTaken(key);
          }
          ++delivered;
          return;
        }
        break;
      }
    }
    haveCurrent = false;
  }
  throw ScriptEnded{};
}

void HeadlessBackend::writeFinalDump() {
  if (!folder.empty()) writeDump(folder + "/final");
}
