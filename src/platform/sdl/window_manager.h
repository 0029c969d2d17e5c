#pragma once

#include <SDL.h>

// Whether a window manager looks after the window and so carries out full
// screen. On an X server without one (a kiosk, some classrooms) SDL's full
// screen only asks for it: the window must cover the screen by itself.
// Other window systems always have one.
bool windowManagerRuns(SDL_Window* window);
