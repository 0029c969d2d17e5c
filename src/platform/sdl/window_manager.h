#pragma once

#include <SDL.h>

// Whether a window manager looks after the window and so carries out full
// screen. On an X server without one (a kiosk, some classrooms) SDL's full
// screen only asks for it: the window must cover the screen by itself.
// Other window systems always have one.
bool windowManagerRuns(SDL_Window* window);

// Losing the window or the display, as a session recorder needs it:
//  - SDL wakes its own wait by sending its window an event over a second
//    connection to the X server; the last one, sent for the key that ends
//    the run, can reach the server after the window was destroyed over the
//    first. Nothing is lost then: that error is let pass.
//  - The window destroyed by another client: its requests fail with
//    BadWindow or BadDrawable; the program ends as when it is closed.
//  - The X server gone (or the client killed): the record is completed, one
//    line says so and the program ends with 1, instead of Xlib's message.
// Every other X error goes to Xlib's handler as before.
// Before SDL starts, then with the window.
void watchTheDisplay();
void watchTheWindow(SDL_Window* window);

// SIGHUP (the terminal gone) ends the program as SIGTERM and SIGINT do in
// the window: as if it were closed.
void closeOnHangUp();
