#include "platform/headless/headless_backend.h"

#include <csignal>
#include <utility>

#include "platform/files/dump.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/script/session_recorder.h"

namespace {

volatile std::sig_atomic_t signalled = 0;

void noteSignal(int signal) { signalled = signal; }

void throwIfSignalled() {
  if (signalled != 0) throw Interrupted{signalled};
}

}  // namespace

void stopAtSignals() {
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void HeadlessBackend::pumpEvents() { throwIfSignalled(); }

HeadlessBackend::HeadlessBackend(KeyScript s, const DumpFolder* dumps) : script(std::move(s)), folder(dumps) {}

HeadlessBackend::HeadlessBackend(KeyScriptReader r, const DumpFolder* dumps) : reader(std::move(r)), folder(dumps) {}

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
  throwIfSignalled();
  while (haveCurrent || fetchStep()) {
    switch (current.kind) {
      case ScriptStep::Random:  // taken before the program started
        haveCurrent = false;
        continue;
      case ScriptStep::Dump:
        if (folder != nullptr) folder->write(current.text);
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
  if (folder != nullptr) folder->write("final");
}
