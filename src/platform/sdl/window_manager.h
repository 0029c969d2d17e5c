#pragma once

#include <SDL.h>

// Whether a window manager looks after the window and so carries out full
// screen. On an X server without one (a kiosk, some classrooms) SDL's full
// screen only asks for it: the window must cover the screen by itself.
// Other window systems always have one.
bool windowManagerRuns(SDL_Window* window);

// SDL wakes its own wait by sending its window an event over a second
// connection to the X server; the last one, sent for the key that ends the
// run, can reach the server after the window was destroyed over the first.
// Nothing is lost then, but Xlib's default handler would end the program
// with 1: that one error is let pass, every other goes on as before.
void tolerateLateWakeups(SDL_Window* window);
