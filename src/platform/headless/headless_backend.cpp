#include "platform/headless/headless_backend.h"

#include <utility>

#include "platform/headless/dump.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/session_recorder.h"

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

void HeadlessBackend::deliver(Key key) {
  if (++doneInStep == stepCost(current)) haveCurrent = false;
  pressKey(key);
  ++delivered;
  // Every key a script holds has its token.
  if (SessionRecorder* recorder = sessionRecorder()) recorder->keyTaken(key);
}

void HeadlessBackend::waitForInput(Wait) {
  while (haveCurrent || fetchStep()) {
    switch (current.kind) {
      case ScriptStep::Random:  // taken before the program started
        haveCurrent = false;
        continue;
      case ScriptStep::Dump:
        if (!folder.empty()) writeDump(folder + "/" + current.text);
        haveCurrent = false;
        continue;
      case ScriptStep::Wait:
        if (doneInStep < current.repeat) {
          ++doneInStep;
          return;
        }
        break;
      case ScriptStep::Press:
        if (doneInStep < current.repeat) {
          deliver(current.key);
          return;
        }
        break;
      case ScriptStep::Type:
        if (doneInStep < stepCost(current)) {
          deliver(Key::character(static_cast<std::uint8_t>(current.text[doneInStep % current.text.size()])));
          return;
        }
        break;
      case ScriptStep::Pointer:
        if (doneInStep < current.repeat) {
          pointerPressed(current.x1, current.y1);
          if (current.drag) pointerMoved(current.x2, current.y2);
          pointerReleased(current.x2, current.y2);
          if (++doneInStep == current.repeat) haveCurrent = false;
          return;
        }
        break;
    }
    haveCurrent = false;
  }
  throw ScriptEnded{};
}

void HeadlessBackend::writeFinalDump() {
  if (!folder.empty()) writeDump(folder + "/final");
}
