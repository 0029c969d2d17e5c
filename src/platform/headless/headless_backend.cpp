#include "platform/headless/headless_backend.h"

#include <utility>

#include "platform/headless/dump.h"
#include "platform/keyboard.h"

HeadlessBackend::HeadlessBackend(KeyScript s, std::string dumpFolder)
    : script(std::move(s)), folder(std::move(dumpFolder)) {}

void HeadlessBackend::waitForInput(Wait) {
  while (step < script.steps.size()) {
    const ScriptStep& current = script.steps[step];
    switch (current.kind) {
      case ScriptStep::Dump:
        if (!folder.empty()) writeDump(folder + "/" + current.name);
        ++step;
        continue;
      case ScriptStep::Wait:
        if (doneInStep < current.repeat) {
          ++doneInStep;
          return;
        }
        break;
      case ScriptStep::Press: {
        const std::uint64_t total = current.repeat * current.keys.size();
        if (doneInStep < total) {
          pressKey(current.keys[doneInStep % current.keys.size()]);
          ++delivered;
          if (++doneInStep == total) {
            ++step;
            doneInStep = 0;
          }
          return;
        }
        break;
      }
    }
    ++step;
    doneInStep = 0;
  }
  throw ScriptEnded{};
}

void HeadlessBackend::writeFinalDump() {
  if (!folder.empty()) writeDump(folder + "/final");
}
