#pragma once

#include <string>

// What a real display, keyboard and loudspeaker do for the emulated machine.
// A backend only shows the machine's screen and posts the events of its
// devices to the input stage (platform/input_stage.h); everything the
// program draws lives in the machine.
enum class Wait {
  // An empty poll of a counted wait: a millisecond's worth. A backend with
  // a clock may sleep many polls' time at once and let the next ones pass
  // without sleeping.
  Brief,
  // A wait without limit: sleep until the next event.
  Forever,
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

  // What a lesson's pace needs of a backend with a clock (the headless
  // driver plays no lesson): show the screen and take events for up to the
  // time given (a millisecond at least), less when an event comes; the time
  // now; whether a lesson plays (the title says so, lessonPlayingTitle).
  virtual void sleepUpTo(int milliseconds) { (void)milliseconds; }
  virtual double nowMs() { return 0; }
  virtual void lessonPlaying(bool playing) { (void)playing; }
};

// The title of the window or the page while a lesson plays, UTF-8, in the
// program's language: the entry sets it before the run.
void setLessonPlayingTitle(std::string title);
const std::string& lessonPlayingTitle();

void setBackend(Backend* backend);
// Inline: every poll point asks it.
extern Backend* backendInUse;
inline Backend& currentBackend() { return *backendInUse; }
