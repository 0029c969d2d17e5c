#include "platform/keyboard.h"

#include "platform/lesson_session.h"
#include "platform/pointer.h"
#include "platform/session_recorder.h"

namespace {

KeyHandler closeHandler = nullptr;
KeyWait publishedWait;

bool trappable(int number) { return (number >= 1 && number <= 4) || (number >= 8 && number <= 10); }

int functionKeyNumber(const Key& key) {
  if (key.kind != Key::Extended) return 0;
  if (key.code < keycode::f1 || key.code > keycode::f10) return 0;
  return key.code - keycode::f1 + 1;
}

void bufferKey(Key key) {
  // The keyboard buffer holds a limited number of presses, as on the PC;
  // further presses are lost.
  if (machine.keyBuffer.size() < keyBufferCapacity) machine.keyBuffer.push_back(key);
}

void dispatchTraps() {
  std::size_t i = 0;
  while (i < machine.pendingTraps.size()) {
    const int number = machine.pendingTraps[i];
    const bool activityKey = number <= 4;
    if (activityKey && machine.handlerDepth > 0) {
      ++i;
      continue;
    }
    machine.pendingTraps.erase(machine.pendingTraps.begin() + static_cast<std::ptrdiff_t>(i));
    const FunctionKeyTrap trap = machine.traps[number];
    if (!trap.armed) {
      // Disarmed since it was pressed: it reaches the key poll like any
      // press of a disarmed key.
      bufferKey(Key::extended(functionKeyCode(number)));
    } else if (trap.handler != nullptr) {
      if (activityKey) {
        ActivityKeysDeferred scope;
        trap.handler();
      } else {
        trap.handler();
      }
    }
    i = 0;  // a handler may have changed the list
  }
  if (machine.closeRequested && closeHandler != nullptr) {
    machine.closeRequested = false;
    closeHandler();
  }
}

// An empty poll: the key the pointer stands for next, if one is due, is
// pressed now, as a backend presses a key at an empty poll. A record holds
// it as that key.
bool takePointerKey() {
  Key key;
  if (!nextPointerKey(key)) return false;
  pressKey(key);
  if (SessionRecorder* recorder = sessionRecorder()) recorder->keyTaken(key);
  return true;
}

// The backend's wait, then the pointer's key if the backend pressed none.
// A poll at which the program took nothing is an empty poll of the record.
void waitThenTakePointerKey(Wait kind) {
  const std::size_t keys = machine.keyBuffer.size();
  const std::size_t traps = machine.pendingTraps.size();
  SessionRecorder* recorder = sessionRecorder();
  const std::uint64_t recorded = recorder != nullptr ? recorder->keysTaken() : 0;
  currentBackend().waitForInput(kind);
  if (machine.keyBuffer.size() == keys && machine.pendingTraps.size() == traps) takePointerKey();
  if (recorder != nullptr && recorder->keysTaken() == recorded) recorder->emptyPoll(kind);
}

}  // namespace

void dispatchPendingTraps() { dispatchTraps(); }

Key pollKey(Wait kind) {
  pollPoint();
  if (machine.keyBuffer.empty()) {
    if (!takePointerKey()) waitThenTakePointerKey(kind);
    pollPoint();
  }
  if (machine.keyBuffer.empty()) return Key{};
  const Key key = machine.keyBuffer.front();
  machine.keyBuffer.pop_front();
  return key;
}

char pollUntilOneOf(std::string_view accepted) {
  const KeyWaitScope wait(KeyWait{.characters = accepted});
  for (;;) {
    const Key key = pollKey();
    if (key.kind == Key::Char && accepted.find(static_cast<char>(key.ch)) != std::string_view::npos)
      return static_cast<char>(key.ch);
  }
}

void idle() {
  pollPoint();
  // Nothing reads the buffer here: a key the pointer stands for (a label's
  // function key) is pressed whatever waits in it, as a typed one would be.
  if (!takePointerKey()) waitThenTakePointerKey(Wait::Forever);
  pollPoint();
}

const KeyWait& currentKeyWait() { return publishedWait; }

KeyWaitScope::KeyWaitScope(const KeyWait& wait) : previous_(publishedWait) { publishedWait = wait; }

KeyWaitScope::~KeyWaitScope() { publishedWait = previous_; }

void pressKey(Key key) {
  const int number = functionKeyNumber(key);
  if (number != 0 && trappable(number) && machine.traps[number].armed) {
    machine.pendingTraps.push_back(number);
    return;
  }
  bufferKey(key);
}

void requestClose() { machine.closeRequested = true; }

void setCloseHandler(KeyHandler handler) { closeHandler = handler; }

void armKey(int number, KeyHandler handler) {
  pollPoint();
  machine.traps[number].handler = handler;
  machine.traps[number].armed = true;
}

void armKey(int number) {
  pollPoint();
  machine.traps[number].armed = true;
}

void disarmKey(int number) {
  pollPoint();
  machine.traps[number].armed = false;
}

bool keyArmed(int number) { return machine.traps[number].armed; }

KeyHandler keyHandler(int number) { return machine.traps[number].handler; }

void flushKeyboard() {
  machine.keyBuffer.clear();
  // A pending F10 stays: ending the program is never undone by the work
  // being left.
  std::erase_if(machine.pendingTraps, [](int number) { return number != 10; });
  forgetPointerInput();
  // Keys the window holds for the program were typed before this too.
  if (LessonSession* session = lessonSession()) session->forgetHeldKeys();
}
