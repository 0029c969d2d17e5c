#pragma once

#include <string_view>

#include "platform/backend.h"
#include "platform/key.h"
#include "platform/key_press.h"
#include "platform/machine.h"

// Keyboard and function-key traps.
//
// Every service of the platform is a poll point: it takes the backend's
// pending input and runs the handler of an armed function key that was
// pressed. A handler runs nested in the interrupted step. F8, F9 and F10
// act at every poll point; a press of F1-F5 while another F1-F5 handler is
// still running waits until that handler has returned, so every handler
// runs all its steps before the next one starts. (F5 is the additions'.)

// Acts on what pollPoint found pending.
void dispatchPendingTraps();
// Inline: the drawing services poll at every step.
inline void pollPoint() {
  if (machine.shieldDepth > 0) return;
  currentBackend().pumpEvents();
  if (!machine.pendingTraps.empty() || machine.closeRequested) [[unlikely]]
    dispatchPendingTraps();
}

// One poll of the keyboard. An empty poll lets the backend wait: a Brief
// wait lasts about a millisecond (the counted wait of the title screen),
// a Forever wait sleeps until the next event (every "poll until a key").
// Either way the call may come back empty; callers poll in a loop.
Key pollKey(Wait kind = Wait::Forever);

// Polls until the key is one of the accepted characters and returns it;
// every other key is ignored.
char pollUntilOneOf(std::string_view accepted);

// One turn of a wait that reads no keys (the idle loop of an activity).
void idle();

// What the current wait takes, published for input that stands for keys
// (the pointer); publishing changes nothing the wait does. Outside every
// published wait, nothing.
struct KeyWait {
  std::string_view characters = {};  // the characters it takes
  bool anyKey = false;               // any key at all ends it
  bool arrows = false;
  bool home = false;
  bool end = false;
};
const KeyWait& currentKeyWait();
// Publishes a wait for as long as it lives.
class KeyWaitScope {
 public:
  explicit KeyWaitScope(const KeyWait& wait);
  ~KeyWaitScope();
  KeyWaitScope(const KeyWaitScope&) = delete;
  KeyWaitScope& operator=(const KeyWaitScope&) = delete;

 private:
  KeyWait previous_;
};

// What closing the window does, at the next poll point after requestClose.
void setCloseHandler(KeyHandler handler);

// Traps for F1-F5 and F8-F10, numbered 1..10.
void armKey(int number, KeyHandler handler);  // arms and installs the handler
void armKey(int number);                      // arms with the handler it has
void disarmKey(int number);                   // disarms, keeps the handler
bool keyArmed(int number);

// Forgets every key waiting in the buffer, every trap not yet acted on but
// F10, and what the pointer still had to give.
void flushKeyboard();

// While one exists, presses of F1-F5 wait, as while an F1-F5 handler runs:
// work that must not be cut into by the activities' keys holds one.
class ActivityKeysDeferred {
 public:
  ActivityKeysDeferred() { ++machine.handlerDepth; }
  ~ActivityKeysDeferred() { --machine.handlerDepth; }
  ActivityKeysDeferred(const ActivityKeysDeferred&) = delete;
  ActivityKeysDeferred& operator=(const ActivityKeysDeferred&) = delete;
};

// While one exists, poll points do nothing: a drawing that must not be
// interrupted by a handler holds one.
class PollShield {
 public:
  PollShield() { ++machine.shieldDepth; }
  ~PollShield() { --machine.shieldDepth; }
  PollShield(const PollShield&) = delete;
  PollShield& operator=(const PollShield&) = delete;
};
