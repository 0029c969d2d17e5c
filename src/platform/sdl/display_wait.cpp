#include "platform/sdl/display_wait.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cerrno>

DisplayWait::DisplayWait(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) display_ = info.info.x11.display;
}

bool DisplayWait::sleepUnlessInput(std::chrono::microseconds time) {
  if (display_ == nullptr) {
    SDL_Delay(static_cast<Uint32>((time.count() + 999) / 1000));
    return true;
  }
  // Events that SDL or Xlib have already read from the connection leave
  // nothing on it to wake the sleep. (No XFlush: it reads the connection
  // twice; SDL's own look, at least once a frame, sends what waits.)
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || XEventsQueued(display_, QueuedAlready) > 0) return true;
  pollfd connection{ConnectionNumber(display_), POLLIN, 0};
  const timespec timeout{static_cast<time_t>(time.count() / 1000000), static_cast<long>(time.count() % 1000000) * 1000};
  // A signal (SDL turns SIGINT and SIGTERM into a quit event) ends it too.
  const int ready = ppoll(&connection, 1, &timeout, nullptr);
  return ready > 0 || (ready < 0 && errno == EINTR);
}
