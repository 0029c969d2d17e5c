#pragma once

#include <SDL.h>

#include <chrono>

// The sleep of a counted poll, on the window's connection to the X server:
// an idle poll then costs one system call, where SDL's own look at its
// queue reads the connection four times over.
class DisplayWait {
 public:
  explicit DisplayWait(SDL_Window* window);

  // Sleeps until the time is up (false), or returns as soon as the display
  // has something for SDL to read, or already had, or a signal came (true).
  // Off X it sleeps the whole time and returns true: only SDL can tell.
  bool sleepUnlessInput(std::chrono::microseconds time);

 private:
  struct _XDisplay* display_ = nullptr;
};
