#include "platform/key_press.h"

#include "platform/machine.h"

namespace {

// F5 is armed only by the additions; unarmed, its press reaches the buffer
// as before.
bool trappable(int number) { return (number >= 1 && number <= 5) || (number >= 8 && number <= 10); }

int functionKeyNumber(const Key& key) {
  if (key.kind != Key::Extended) return 0;
  if (key.code < keycode::f1 || key.code > keycode::f10) return 0;
  return key.code - keycode::f1 + 1;
}

}  // namespace

void pressKey(Key key) {
  const int number = functionKeyNumber(key);
  if (number != 0 && trappable(number) && machine.traps[number].armed) {
    machine.pendingTraps.push_back(number);
    return;
  }
  // The keyboard buffer holds a limited number of presses, as on the PC;
  // further presses are lost.
  if (machine.keyBuffer.size() < keyBufferCapacity) machine.keyBuffer.push_back(key);
}

void requestClose() { machine.closeRequested = true; }
