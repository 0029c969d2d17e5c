#pragma once

// What a real display, keyboard and loudspeaker do for the emulated machine.
// A backend only shows the machine's screen and feeds it key presses
// (pressKey); everything the program draws lives in the machine.
enum class Wait {
  Brief,    // an empty poll of a counted wait: about a millisecond
  Forever,  // a wait without limit: sleep until the next event
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Called at every poll point: take pending input without waiting.
  virtual void pumpEvents() = 0;
  // Called at an empty poll: the program waits for input. Shows the screen
  // if it changed, then sleeps as the kind of wait allows.
  virtual void waitForInput(Wait kind) = 0;
  virtual void beep() = 0;
};

void setBackend(Backend* backend);
// Inline: every poll point asks it.
extern Backend* backendInUse;
inline Backend& currentBackend() { return *backendInUse; }
