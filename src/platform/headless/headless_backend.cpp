#include "platform/headless/headless_backend.h"

#include <csignal>
#include <utility>

#include "platform/input_stage.h"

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

void HeadlessBackend::waitForInput(Wait) {
  throwIfSignalled();
  for (;;) {
    const ScriptCursor::Step& step = cursor_.next();
    switch (step.kind) {
      case ScriptCursor::Step::Press:
        postKey(step.key);
        return;
      case ScriptCursor::Step::EmptyPoll:
        return;
      case ScriptCursor::Step::Pointer:
        postPointer(PointerAction::press, step.x1, step.y1);
        if (step.drag) postPointer(PointerAction::move, step.x2, step.y2);
        postPointer(PointerAction::release, step.x2, step.y2);
        return;
      case ScriptCursor::Step::Dump:
        if (folder_ != nullptr) folder_->write(step.name);
        continue;
      case ScriptCursor::Step::End:
        throw ScriptEnded{};
    }
  }
}

void HeadlessBackend::writeFinalDump() {
  if (folder_ != nullptr) folder_->write("final");
}
