#include "platform/keyboard.h"

#include "platform/input_stage.h"

namespace {

KeyHandler closeHandler = nullptr;
KeyWait publishedWait;

void dispatchTraps() {
  std::size_t i = 0;
  while (i < machine.pendingTraps.size()) {
    const int number = machine.pendingTraps[i];
    const bool activityKey = number <= 5;
    if (activityKey && machine.handlerDepth > 0) {
      ++i;
      continue;
    }
    machine.pendingTraps.erase(machine.pendingTraps.begin() + static_cast<std::ptrdiff_t>(i));
    const FunctionKeyTrap trap = machine.traps[number];
    if (!trap.armed) {
      // Disarmed since it was pressed: it reaches the key poll like any
      // press of a disarmed key.
      pressKey(Key::extended(functionKeyCode(number)));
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

}  // namespace

void dispatchPendingTraps() { dispatchTraps(); }

Key pollKey(Wait kind) {
  pollPoint();
  if (machine.keyBuffer.empty()) {
    handOverAtEmptyPoll(kind);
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
  // Nothing reads the buffer here: the next key due (a label's function
  // key) is pressed whatever waits in it, as a typed one would be.
  handOverAtEmptyPoll(Wait::Forever);
  pollPoint();
}

const KeyWait& currentKeyWait() { return publishedWait; }

KeyWaitScope::KeyWaitScope(const KeyWait& wait) : previous_(publishedWait) { publishedWait = wait; }

KeyWaitScope::~KeyWaitScope() { publishedWait = previous_; }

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

void flushKeyboard() {
  machine.keyBuffer.clear();
  // A pending F10 stays: ending the program is never undone by the work
  // being left.
  std::erase_if(machine.pendingTraps, [](int number) { return number != 10; });
  // Keys held for the program were typed before this too.
  forgetHeldInput();
}
